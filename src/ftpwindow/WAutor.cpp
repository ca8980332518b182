#include "ftpwindow/WAutor.h"

#include "core/App.h"
#include "ftp/FTPQueue.h"
#include "ftp/FTPSocket.h"
#include "ftpwindow/FileListRows.h"
#include "ftpwindow/WXuFTP.h"

namespace {

// Where each box reads its right in a permissions text ("drwxr-xr-x"), and what it
// weighs in the mode written with octal digits as a decimal number.
struct Right {
    fw::CheckBox* WAutor::*box;
    int position; // from 1; the type character is position 1
    char letter;
    int weight;
};
constexpr Right kRights[] = {
    {&WAutor::BtPrR, 2, 'r', 400}, {&WAutor::BtPrW, 3, 'w', 200}, {&WAutor::BtPrX, 4, 'x', 100},
    {&WAutor::BtGrR, 5, 'r', 40},  {&WAutor::BtGrW, 6, 'w', 20},  {&WAutor::BtGrX, 7, 'x', 10},
    {&WAutor::BtAllR, 8, 'r', 4},  {&WAutor::BtAllW, 9, 'w', 2},  {&WAutor::BtAllX, 10, 'x', 1},
};

// The presets give these modes by their place, whatever their captions say.
const char* const kPresets[] = {"755", "775", "777"};

// A listing writes set-user-id, set-group-id and sticky over the execute letter: in
// small letters ("s", "t") where execute is given too, in capitals where it is not.
bool Grants(QChar listed, char letter) {
    if (listed.toLower() == QLatin1Char(letter)) return true;
    return letter == 'x' && (listed == QLatin1Char('s') || listed == QLatin1Char('t'));
}

} // namespace

void WAutor::Layout() {
    Describe({.frame = Sheet, .size = {206, 234}, .title = "Autorisations", .resizeable = false});
}

void WAutor::CreateControls() {
    StaticText5 = add<fw::Label>({.name = "StaticText5", .at = {94, 14, 27, 20}, .text = "R"});
    StaticText4 = add<fw::Label>({.name = "StaticText4", .at = {127, 14, 27, 20}, .text = "W"});
    StaticText6 = add<fw::Label>({.name = "StaticText6", .at = {161, 14, 27, 20}, .text = "X"});
    StaticText1 = add<fw::Label>({.name = "StaticText1", .at = {22, 41, 63, 20}, .text = "Prop. :"});
    StatGroup = add<fw::Label>({.name = "StatGroup", .at = {22, 65, 63, 20}, .text = "Groupe :"});
    StatAll = add<fw::Label>({.name = "StatAll", .at = {22, 89, 63, 20}, .text = "Tous :"});
    BtPrR = add<fw::CheckBox>({.name = "BtPrR", .at = {97, 41, 24, 20}});
    BtPrW = add<fw::CheckBox>({.name = "BtPrW", .at = {131, 41, 24, 20}});
    BtPrX = add<fw::CheckBox>({.name = "BtPrX", .at = {165, 41, 24, 20}});
    BtGrR = add<fw::CheckBox>({.name = "BtGrR", .at = {97, 65, 24, 20}});
    BtGrW = add<fw::CheckBox>({.name = "BtGrW", .at = {131, 65, 24, 20}});
    BtGrX = add<fw::CheckBox>({.name = "BtGrX", .at = {165, 65, 24, 20}});
    BtAllR = add<fw::CheckBox>({.name = "BtAllR", .at = {97, 89, 24, 20}});
    BtAllW = add<fw::CheckBox>({.name = "BtAllW", .at = {131, 89, 24, 20}});
    BtAllX = add<fw::CheckBox>({.name = "BtAllX", .at = {165, 89, 24, 20}});
    StatResultat = add<fw::Label>({.name = "StatResultat", .at = {2, 119, 83, 20}, .text = "Résultat :"});
    ChResult = add<fw::TextField>({.name = "ChResult", .at = {108, 119, 65, 22}});
    BtnDirect[0] =
        add<fw::PushButton>({.name = "BtnDirect", .index = 0, .at = {22, 155, 45, 20}, .text = "755"});
    BtnDirect[1] =
        add<fw::PushButton>({.name = "BtnDirect", .index = 1, .at = {79, 155, 45, 20}, .text = "775"});
    BtnDirect[2] =
        add<fw::PushButton>({.name = "BtnDirect", .index = 2, .at = {135, 155, 53, 20}, .text = "777"});
    BtnCancel = add<fw::PushButton>({.name = "BtnCancel", .at = {16, 194, 74, 24}, .text = "Annuler"});
    BtnOK = add<fw::PushButton>({.name = "BtnOK", .at = {112, 194, 77, 24}, .text = "OK"});

    for (fw::Label* heading : {StaticText5, StaticText4, StaticText6})
        heading->SetTextAlign(fw::Label::AlignCenter);
    for (fw::Label* heading : {StaticText1, StatGroup, StatAll, StatResultat})
        heading->SetTextAlign(fw::Label::AlignRight);
    ChResult->SetBorder(true);
    ChResult->SetReadOnly(true);
    ChResult->SetAlignment(2);
    BtnCancel->SetCancel(true);
    BtnOK->SetDefault(true);

    // Each box recomputes the mode whenever its state changes, by a click or by code.
    for (const Right& right : kRights)
        (this->*right.box)->Action = [this] { mCalculResultat(); };
    for (int i = 0; i < 3; ++i)
        BtnDirect[i]->Action = [this, i] { BtnDirect_Action(i); };
    BtnCancel->Action = [this] { BtnCancel_Action(); };
    BtnOK->Action = [this] { BtnOK_Action(); };
}

void WAutor::Event_Open() {
    App().ChangeLangage(*this);
    mCalculResultat();
}

void WAutor::mCalculResultat() {
    int mode = 0;
    for (const Right& right : kRights)
        if ((this->*right.box)->Value()) mode += right.weight;
    ChResult->SetText(mode == 0 ? QString() : QString::number(mode));
}

void WAutor::mTransformAutorisation(const QString& text) {
    for (const Right& right : kRights) {
        const QChar listed = right.position <= text.size() ? text.at(right.position - 1) : QChar();
        (this->*right.box)->SetValue(Grants(listed, right.letter));
    }
}

// The current row, the first selected one; a list listed again meanwhile has none.
void WAutor::BtnOK_Action() {
    const int row = PWXuFTP ? PWXuFTP->FileList->ListIndex() : -1;
    if (row >= 0 && PWXuFTP->CheckSessionReady())
        PWXuFTP->MyFTPSocket->ChangePermissions(PWXuFTP->RowPath(row), ChResult->Text());
    Close();
}

// Every selected row, one after the other in list order, in one queue.
void WAutor::BtnDirect_Action(int index) {
    if (PWXuFTP && PWXuFTP->CheckSessionReady()) {
        const fw::ListBox& list = *PWXuFTP->FileList;
        const std::vector<int> rows = FileListRows::Selected(list);
        if (!rows.empty()) {
            auto queue = FTPSequence::New<FTPQueue>();
            for (int row : rows)
                queue->ChangePermissions(PWXuFTP->RowPath(row), kPresets[index]);
            PWXuFTP->Queue = queue;
            PWXuFTP->MyFTPSocket->Perform(queue);
        }
    }
    Close();
}

void WAutor::BtnCancel_Action() {
    Close();
}
