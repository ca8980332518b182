// Draws the program's resource pictures into the folder given as the first argument.
// Every picture is drawn here from simple shapes; nothing is taken from elsewhere.
// Built by the CMake target make_resources (not part of the normal build).
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace {

using Draw = std::function<void(QPainter&, int)>;

// The drawing gets only the painter and the side length, and places its shapes as fractions of
// that side, so one function serves icons of 16, 48 and 128 pixels. The suffix of `name` picks the
// format: ".jpg" gives JPEG, anything else PNG. The folder must exist beforehand, since
// QImage::save creates none.
void save(const QString& dir, const QString& name, int size, const Draw& draw, bool opaque = false) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    // JPEG has no alpha channel, so a picture bound for that format needs a real background; PNG
    // icons keep theirs transparent.
    img.fill(opaque ? Qt::white : Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, size);
    // Painting has to be finished before the image is written out.
    p.end();
    // 95 is the JPEG quality; PNG is lossless at any value, and there it only lowers the
    // compression.
    img.save(dir + "/" + name, name.endsWith(".jpg") ? "JPEG" : "PNG", 95);
}

void folder(QPainter& p, int s, QColor c) {
    // The added 1 keeps the outline visible on small icons: 1.5 pixels at 16, 2.5 at 48, 5 at 128.
    p.setPen(QPen(c.darker(140), s / 32.0 + 1));
    p.setBrush(c);
    QPainterPath path;
    path.moveTo(s * 0.08, s * 0.25);
    // The top edge drops from 0.25 to 0.33 between these points, which leaves the raised tab on
    // the left.
    path.lineTo(s * 0.40, s * 0.25);
    path.lineTo(s * 0.48, s * 0.33);
    path.lineTo(s * 0.92, s * 0.33);
    path.lineTo(s * 0.92, s * 0.82);
    path.lineTo(s * 0.08, s * 0.82);
    path.closeSubpath();
    p.drawPath(path);
}

void photo(QPainter& p, int s) {
    p.setPen(QPen(QColor(60, 60, 60), s / 32.0 + 1));
    p.setBrush(QColor(170, 215, 245));
    p.drawRect(QRectF(s * 0.12, s * 0.2, s * 0.7, s * 0.55));
    p.setBrush(QColor(70, 150, 70));
    // The outer hill points lie on the frame's bottom corners: 0.12 and 0.12 + 0.7 = 0.82 across,
    // 0.2 + 0.55 = 0.75 down.
    QPolygonF hills{{s * 0.12, s * 0.75}, {s * 0.35, s * 0.45}, {s * 0.55, s * 0.65}, {s * 0.68, s * 0.52},
                    {s * 0.82, s * 0.75}};
    p.drawPolygon(hills);
    p.setBrush(QColor(250, 210, 60));
    p.drawEllipse(QPointF(s * 0.65, s * 0.33), s * 0.06, s * 0.06);
}

// A badge for the lower right corner, to be called after the base picture because it paints over
// it. Its centre 0.76 plus radius 0.2 ends at 0.96, inside the canvas. Both bars are centred on
// 0.76 too, and the horizontal one alone is the minus.
void sign(QPainter& p, int s, bool plus, QColor c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(s * 0.76, s * 0.76), s * 0.2, s * 0.2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(s * 0.64, s * 0.73, s * 0.24, s * 0.06));
    if (plus) p.drawRect(QRectF(s * 0.73, s * 0.64, s * 0.06, s * 0.24));
}

void arrowDown(QPainter& p, int s, QColor c) {
    p.setPen(QPen(c.darker(150), 2));
    p.setBrush(c);
    QPolygonF a{{s * 0.35, s * 0.1}, {s * 0.65, s * 0.1}, {s * 0.65, s * 0.5}, {s * 0.85, s * 0.5},
                {s * 0.5, s * 0.9}, {s * 0.15, s * 0.5}, {s * 0.35, s * 0.5}};
    p.drawPolygon(a);
}

void circularArrow(QPainter& p, int s, QColor c) {
    p.setPen(QPen(c, s * 0.12, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. This
    // one starts at the top and runs 270 degrees by the left and the bottom to the right, leaving
    // the upper right quarter open.
    p.drawArc(QRectF(s * 0.2, s * 0.2, s * 0.6, s * 0.6), 90 * 16, 270 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // The head sits on the arc's top end, at height 0.2, and points right into the open quarter,
    // so the arrow reads as clockwise.
    QPolygonF head{{s * 0.5, s * 0.05}, {s * 0.7, s * 0.2}, {s * 0.5, s * 0.35}};
    p.drawPolygon(head);
}

void gear(QPainter& p, int s) {
    p.setPen(QPen(QColor(70, 70, 80), s / 40.0 + 1));
    p.setBrush(QColor(150, 155, 165));
    // With the origin at the centre, one tooth drawn eight times at steps of 45 degrees makes the
    // full turn.
    p.translate(s / 2.0, s / 2.0);
    for (int i = 0; i < 8; ++i) {
        p.drawRect(QRectF(-s * 0.06, -s * 0.44, s * 0.12, s * 0.2));
        p.rotate(45);
    }
    // Drawn after the teeth: its radius of 0.3 hides their inner ends, which reach in to 0.24.
    p.drawEllipse(QPointF(0, 0), s * 0.3, s * 0.3);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(0, 0), s * 0.1, s * 0.1);
    // Puts the origin back in the top left corner for whatever the same painter draws next.
    p.resetTransform();
}

void exitSign(QPainter& p, int s) {
    p.setPen(QPen(QColor(120, 20, 20), 2));
    p.setBrush(QColor(210, 50, 50));
    p.drawEllipse(QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.8));
    p.setPen(QPen(Qt::white, s * 0.1, Qt::SolidLine, Qt::RoundCap));
    // From 120 degrees, a span of 300 ends at 60, so the gap is centred on the top, where the
    // vertical stroke passes.
    p.drawArc(QRectF(s * 0.3, s * 0.3, s * 0.4, s * 0.4), 120 * 16, 300 * 16);
    p.drawLine(QPointF(s * 0.5, s * 0.22), QPointF(s * 0.5, s * 0.48));
}

void screen(QPainter& p, int s) {
    p.setPen(QPen(QColor(50, 50, 60), s / 32.0 + 1));
    p.setBrush(QColor(60, 110, 180));
    p.drawRoundedRect(QRectF(s * 0.1, s * 0.15, s * 0.8, s * 0.55), s * 0.05, s * 0.05);
    p.setBrush(QColor(120, 120, 130));
    p.drawRect(QRectF(s * 0.4, s * 0.7, s * 0.2, s * 0.1));
    p.drawRect(QRectF(s * 0.28, s * 0.8, s * 0.44, s * 0.06));
}

void globe(QPainter& p, int s) {
    p.setPen(QPen(QColor(30, 80, 140), s / 16.0));
    p.setBrush(QColor(120, 180, 230));
    p.drawEllipse(QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(s * 0.32, s * 0.1, s * 0.36, s * 0.8));
    p.drawLine(QPointF(s * 0.1, s * 0.5), QPointF(s * 0.9, s * 0.5));
}

void eject(QPainter& p, int s, bool rounded, bool selected) {
    QColor bg = selected ? QColor(90, 90, 100) : QColor(190, 190, 200);
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    // Without the disc, the symbol stands directly on the canvas, which `bg` then never touches.
    if (rounded) p.drawEllipse(QRectF(0, 0, s, s));
    QColor fg = selected ? Qt::white : QColor(60, 60, 70);
    p.setBrush(fg);
    QPolygonF tri{{s * 0.5, s * 0.22}, {s * 0.78, s * 0.56}, {s * 0.22, s * 0.56}};
    p.drawPolygon(tri);
    p.drawRect(QRectF(s * 0.22, s * 0.64, s * 0.56, s * 0.12));
}

void link(QPainter& p, int s) {
    p.setPen(QPen(QColor(70, 70, 80), s * 0.12, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // A corner radius of 0.15 is half the height of 0.3, so the ends are semicircles. The two
    // links overlap between 0.45 and 0.55.
    p.drawRoundedRect(QRectF(s * 0.1, s * 0.35, s * 0.45, s * 0.3), s * 0.15, s * 0.15);
    p.drawRoundedRect(QRectF(s * 0.45, s * 0.35, s * 0.45, s * 0.3), s * 0.15, s * 0.15);
}

} // namespace

int main(int argc, char** argv) {
    // QGuiApplication chooses its platform plugin while it is constructed, so this must come
    // first; the tool then runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The default is relative to the current working directory.
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("resources");
    const QColor blue(70, 130, 200), yellow(235, 190, 70), green(60, 160, 70), red(200, 60, 60);

    save(dir, "krfb-128x128.png", 128, [](QPainter& p, int s) { globe(p, s); });
    save(dir, "folder_image-plus.png", 48, [&](QPainter& p, int s) { folder(p, s, yellow); sign(p, s, true, green); });
    save(dir, "image-plus.png", 48, [&](QPainter& p, int s) { photo(p, s); sign(p, s, true, green); });
    save(dir, "image-moins.png", 48, [&](QPainter& p, int s) { photo(p, s); sign(p, s, false, red); });
    save(dir, "48px-Crystal_Clear_action_1downarrow.png", 48, [&](QPainter& p, int s) { arrowDown(p, s, blue); });
    save(dir, "48px-Quick_restart.png", 48, [&](QPainter& p, int s) { circularArrow(p, s, green); });
    save(dir, "ti-preferences-system-128x128.png", 128, [](QPainter& p, int s) { gear(p, s); });
    save(dir, "48px-Crystal_Clear_action_exit.png", 48, [](QPainter& p, int s) { exitSign(p, s); });
    save(dir, "Applications.png", 16, [&](QPainter& p, int s) { folder(p, s, blue); });
    save(dir, "Desktop.png", 16, [](QPainter& p, int s) { screen(p, s); });
    save(dir, "Documents.png", 16, [&](QPainter& p, int s) { folder(p, s, QColor(150, 150, 160)); });
    save(dir, "Pictures.png", 16, [](QPainter& p, int s) { photo(p, s); });
    save(dir, "System.png", 16, [&](QPainter& p, int s) {
        p.setPen(QPen(QColor(90, 60, 30), 1));
        p.setBrush(QColor(200, 150, 100));
        p.drawPolygon(QPolygonF{{s * 0.5, s * 0.1}, {s * 0.92, s * 0.5}, {s * 0.08, s * 0.5}});
        p.drawRect(QRectF(s * 0.2, s * 0.5, s * 0.6, s * 0.4));
    });
    save(dir, "VemarixMac.png", 128, [&](QPainter& p, int s) {
        photo(p, s);
        p.setPen(QPen(blue, s * 0.06, Qt::SolidLine, Qt::RoundCap));
        // 0.47 is the middle of the photo's frame, 0.12 + 0.7 / 2, and the line stays below its
        // bottom edge at 0.75.
        p.drawLine(QPointF(s * 0.47, s * 0.95), QPointF(s * 0.47, s * 0.8));
    });
    save(dir, "imOuvDos.jpg", 16, [&](QPainter& p, int s) { folder(p, s, yellow); }, true);
    save(dir, "imgreseau.png", 16, [](QPainter& p, int s) { globe(p, s); });
    save(dir, "button_eject_rounded_selected.png", 16, [](QPainter& p, int s) { eject(p, s, true, true); });
    save(dir, "button_eject_rounded_unselected.png", 16, [](QPainter& p, int s) { eject(p, s, true, false); });
    save(dir, "button_eject_selected.png", 16, [](QPainter& p, int s) { eject(p, s, false, true); });
    save(dir, "button_eject_unselected.png", 16, [](QPainter& p, int s) { eject(p, s, false, false); });
    save(dir, "button_link.png", 16, [](QPainter& p, int s) { link(p, s); });
    save(dir, "button_update_selected.png", 16, [](QPainter& p, int s) { circularArrow(p, s, QColor(40, 40, 50)); });
    save(dir, "button_update_unselected.png", 16, [](QPainter& p, int s) { circularArrow(p, s, QColor(130, 130, 140)); });
    return 0;
}
