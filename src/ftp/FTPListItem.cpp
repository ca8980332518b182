#include "ftp/FTPListItem.h"

#include "ftp/FTPModule.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

const std::array<QLatin1String, 12> kMonths = {
    QLatin1String("Jan"), QLatin1String("Feb"), QLatin1String("Mar"), QLatin1String("Apr"),
    QLatin1String("May"), QLatin1String("Jun"), QLatin1String("Jul"), QLatin1String("Aug"),
    QLatin1String("Sep"), QLatin1String("Oct"), QLatin1String("Nov"), QLatin1String("Dec")};

// 1 to 12 for a month name in any letter case, 0 for any other text.
int monthNumber(const QString& text) {
    for (size_t i = 0; i < kMonths.size(); ++i)
        if (text.compare(kMonths[i], Qt::CaseInsensitive) == 0) return int(i) + 1;
    return 0;
}

bool isDigits(QStringView text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

// A day of the month: one or two digits, 1 to 31.
bool isDay(const QString& text) {
    return text.size() <= 2 && isDigits(text) && text.toInt() >= 1 && text.toInt() <= 31;
}

// "hh:mm" (seconds after a second colon are allowed and not read).
bool isTime(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(':'));
    return parts.size() >= 2 &&
           std::all_of(parts.begin(), parts.end(), [](const QString& p) { return isDigits(p); });
}

bool isYear(const QString& text) {
    return text.size() == 4 && isDigits(text);
}

// The whole number at the start of the text; 0 when it does not begin with a digit.
qint64 leadingNumber(QStringView text) {
    qint64 value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
        const int digit = c.digitValue();
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10) break; // keeps what fits
        value = value * 10 + digit;
    }
    return value;
}

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

qint64 first(const QString& text, const QString& separator) {
    return leadingNumber(FTPModule::GetBefore(text, separator));
}
qint64 after(const QString& text, const QString& separator) {
    return leadingNumber(FTPModule::GetAfter(text, separator));
}

} // namespace

FTPListItem::FTPListItem(const QString& line, const QString& folder, const QDateTime& now) {
    Parse(line, folder, ListedTime(now));
}

FTPListItem::FTPListItem(const QString& line, const QString& folder, const ListedTime& clock) {
    Parse(line, folder, clock);
}

void FTPListItem::Parse(const QString& line, const QString& folder, const ListedTime& clock) {
    myBase = folder;
    if (line.isEmpty() || line.size() > MaxLineLength) return;
    const QChar kind = line.at(0).toLower();
    if (QStringLiteral("bcdlps-").contains(kind)) {
        UnixListing(line, clock);
    } else if (kind == QLatin1Char('0') || kind == QLatin1Char('1')) {
        DOSListing(line, clock);
    }
}

void FTPListItem::UnixListing(const QString& line, const ListedTime& clock) {
    // Fields are separated by single blanks, so that runs of blanks give empty pieces and
    // the name keeps its own blanks.
    const QStringList pieces = line.split(QLatin1Char(' '));
    const auto nextFilled = [&](qsizetype from) {
        while (from < pieces.size() && pieces.at(from).isEmpty())
            ++from;
        return from;
    };

    // The month is the earliest month name with the size just before it and a day (1 to
    // 31) and a time or a four-digit year after it: an owner or group named like a month
    // is passed over.
    qsizetype month = -1, day = -1, timeOrYear = -1;
    for (qsizetype i = 1; i < pieces.size() && month < 0; ++i) {
        if (monthNumber(pieces.at(i)) == 0 || !isDigits(pieces.at(i - 1))) continue;
        const qsizetype d = nextFilled(i + 1);
        if (d >= pieces.size() || !isDay(pieces.at(d))) continue;
        const qsizetype t = nextFilled(d + 1);
        if (t >= pieces.size() || !(isYear(pieces.at(t)) || isTime(pieces.at(t)))) continue;
        month = i;
        day = d;
        timeOrYear = t;
    }
    if (month < 0) return;

    mySize = leadingNumber(pieces.at(month - 1));
    for (qsizetype i = 0; i < month - 1; ++i) {
        if (pieces.at(i).isEmpty()) continue;
        myPermissions = pieces.at(i);
        switch (myPermissions.at(0).toLower().unicode()) {
        case '-':
            myType = QStringLiteral("File");
            break;
        case 'd':
            myType = QStringLiteral("Directory");
            break;
        case 'l':
            myType = QStringLiteral("Link");
            break;
        default:
            break;
        }
        break;
    }

    const int monthValue = monthNumber(pieces.at(month));
    const qint64 dayValue = leadingNumber(pieces.at(day));
    const QString& when = pieces.at(timeOrYear);
    if (isTime(when)) {
        // A time stands for a date within the last year: a month after the current one
        // lies in the previous year.
        const QDate today = clock.Now().date();
        const int year = today.year() - (today.month() < monthValue ? 1 : 0);
        myDate = clock.Make(year, monthValue, dayValue, first(when, QStringLiteral(":")),
                            after(when, QStringLiteral(":")));
    } else {
        myDate = clock.Make(leadingNumber(when), monthValue, dayValue, 0, 0);
    }

    // The name is the rest of the line after the blank that follows the time or year.
    qsizetype offset = 0;
    for (qsizetype i = 0; i < timeOrYear; ++i)
        offset += pieces.at(i).size() + 1;
    myName = line.mid(offset + when.size() + 1);
    if (IsLink() && myName.contains(QLatin1String(" -> ")))
        myName = FTPModule::GetBefore(myName, QStringLiteral(" -> "));
    Finish();
}

void FTPListItem::DOSListing(const QString& line, const ListedTime& clock) {
    // Fields are runs of non-blank characters; the name is everything after the third.
    QStringList fields;
    qsizetype at = 0;
    while (fields.size() < 3) {
        while (at < line.size() && isBlank(line.at(at)))
            ++at;
        const qsizetype start = at;
        while (at < line.size() && !isBlank(line.at(at)))
            ++at;
        fields.append(line.mid(start, at - start));
    }
    while (at < line.size() && isBlank(line.at(at)))
        ++at;
    myName = line.mid(at);

    if (fields.at(2).compare(QLatin1String("<DIR>"), Qt::CaseInsensitive) == 0) {
        myType = QStringLiteral("Directory");
    } else {
        myType = QStringLiteral("File");
        mySize = leadingNumber(fields.at(2));
    }

    const QStringList date = fields.at(0).split(QLatin1Char('-'));
    qint64 year = leadingNumber(date.value(2));
    if (year < 50) year += 2000;
    if (year < 1000) year += 1900;

    // 12 AM is hour 0 and 12 PM is noon; a time without a marker is read as 24-hour.
    QString time = fields.at(1);
    const QString marker = time.right(2).toUpper();
    int hourShift = -1;
    if (marker == QLatin1String("AM")) hourShift = 0;
    if (marker == QLatin1String("PM")) hourShift = 12;
    if (hourShift >= 0) time.chop(2);
    qint64 hour = first(time, QStringLiteral(":"));
    if (hourShift >= 0) hour = hour % 12 + hourShift;
    myDate = clock.Make(year, leadingNumber(date.value(0)), leadingNumber(date.value(1)), hour,
                        after(time, QStringLiteral(":")));
    Finish();
}

void FTPListItem::Finish() {
    if (myName.isEmpty()) return;
    myPath = FTPModule::RelativeToAbsolute(myBase, myName);
    myValid = true;
}
