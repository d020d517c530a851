// The windows the main window's commands open, as they are built and shown
// (Qt's own boxes included, no scripted answers): their kind, title, size,
// texts and buttons, one row per command.
#include "window_fixture.h"

#include "support/case_name.h"

#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <optional>
#include <ostream>

namespace {

// What the user sees of a window: for a button of a standard kind its
// kind's name (its text follows the translation installed), else its text.
struct ShownForm {
    QString kind;
    QString title;
    bool modal = false;
    QSize size;            // left out of the comparison where invalid
    QStringList labels;    // the texts of the labels shown, in order
    int listEntries = -1;  // the entries of its list; -1: it has none
    QStringList buttons;
    bool showsWindowIcon = false;   // its icon is the application's
};

std::ostream& operator<<(std::ostream& out, const ShownForm& f)
{
    return out << f.kind.toStdString() << " \"" << f.title.toStdString() << "\" " << (f.modal ? "modal " : "")
               << f.size.width() << "x" << f.size.height() << " labels[" << f.labels.join('|').toStdString()
               << "] entries " << f.listEntries << " buttons[" << f.buttons.join('|').toStdString() << "]"
               << (f.showsWindowIcon ? " window icon" : "");
}

QString buttonName(QPushButton* button)
{
    auto* row = qobject_cast<QDialogButtonBox*>(button->parentWidget());
    const QDialogButtonBox::StandardButton standard = row ? row->standardButton(button) : QDialogButtonBox::NoButton;
    switch (standard) {
    case QDialogButtonBox::NoButton:
        return button->text();
    case QDialogButtonBox::Ok:
        return QStringLiteral("Ok");
    case QDialogButtonBox::Cancel:
        return QStringLiteral("Cancel");
    default:
        return QStringLiteral("standard %1").arg(int(standard));
    }
}

bool sameImage(const QPixmap& a, const QPixmap& b)
{
    return !a.isNull() && a.toImage().convertToFormat(QImage::Format_ARGB32)
                              == b.toImage().convertToFormat(QImage::Format_ARGB32);
}

ShownForm formOf(QWidget& shown, const QIcon& windowIcon)
{
    ShownForm form;
    form.kind = QString::fromLatin1(shown.metaObject()->className());
    form.title = shown.windowTitle();
    form.modal = shown.isModal();
    form.size = shown.size();
    for (QLabel* label : shown.findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty())
            form.labels << label->text();
    if (auto* list = shown.findChild<QListWidget*>())
        form.listEntries = list->count();
    for (QPushButton* button : shown.findChildren<QPushButton*>())
        if (button->isVisible())
            form.buttons << buttonName(button);
    if (auto* box = qobject_cast<QMessageBox*>(&shown))
        form.showsWindowIcon = box->icon() == QMessageBox::NoIcon
                               && sameImage(box->iconPixmap(), windowIcon.pixmap(box->iconPixmap().size()));
    return form;
}

bool operator==(const ShownForm& a, const ShownForm& b)
{
    return a.kind == b.kind && a.title == b.title && a.modal == b.modal
           && (!b.size.isValid() || a.size == b.size) && a.labels == b.labels && a.listEntries == b.listEntries
           && a.buttons == b.buttons && a.showsWindowIcon == b.showsWindowIcon;
}

class MainWindowFormsTest : public WindowTest {
public:
    // The entry of a menu, or the tool bar button with that text.
    void run(const char* menuTitle, const char* text)
    {
        if (!menuTitle) {
            QPushButton* button = nullptr;
            for (QPushButton* candidate : window->findChildren<QPushButton*>())
                if (candidate->text() == S(text))
                    button = candidate;
            ASSERT_NE(button, nullptr) << text;
            button->click();
            return;
        }
        QAction* action = entry(S(menuTitle), S(text));
        ASSERT_NE(action, nullptr) << text;
        action->trigger();
    }
};

struct FormRow {
    const char* name;
    std::function<void(MainWindowFormsTest&)> open;
    ShownForm expected;
};

void PrintTo(const FormRow& row, std::ostream* out) { testsupport::printCaseName(out, row.name); }

class MainWindowFormRows : public MainWindowFormsTest, public ::testing::WithParamInterface<FormRow> {};

TEST_P(MainWindowFormRows, OpensAsBuilt)
{
    const FormRow& row = GetParam();
    window->setUserDialogs(std::make_shared<QtUserDialogs>());
    // The program ships no image of its own; a drawn one stands in, so
    // that a box showing the application's icon can be told from another.
    QPixmap drawn(32, 32);
    drawn.fill(Qt::darkCyan);
    QPainter(&drawn).fillRect(4, 4, 12, 12, Qt::yellow);
    window->setWindowIcon(QIcon(drawn));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    std::optional<ShownForm> shown;
    QTimer::singleShot(0, window.get(), [&] {
        QPointer<QWidget> modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(modal));
        shown = formOf(*modal, window->windowIcon());
        modal->close();
    });
    row.open(*this);
    ASSERT_TRUE(shown.has_value()) << "no modal window shown";
    EXPECT_EQ(*shown, row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, MainWindowFormRows,
    ::testing::Values(
        FormRow{"LocateNode", [](MainWindowFormsTest& t) { t.run(nullptr, "定位节点"); },
                ShownForm{"NodeChooserDialog", S("选择节点"), true, QSize(400, 300), {S("请选择要定位的节点：")}, 1,
                          {S("确定"), S("取消")}, false}},
        FormRow{"About", [](MainWindowFormsTest& t) { t.run("帮助(&H)", "关于(&A)..."); },
                ShownForm{"QMessageBox", S("关于"), true, QSize(),
                          {S("Orvanta v1.6\n\n一个基于Qt的可视化工业控制编程工具\n支持节点式编程和时序逻辑控制\n\n© Orvanta")},
                          -1, {S("Ok")}, true}}),
    [](const ::testing::TestParamInfo<FormRow>& info) { return std::string(info.param.name); });

} // namespace
