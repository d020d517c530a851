// A node description of a million characters, one paragraph: the card,
// the properties panel, the project tree, the node editor page and the node
// edit dialog show what they can of it, at once, and the whole text stays
// in the node and in the saved file, also after edits of the node's other
// fields in the page and in the dialog.
#include "example_project.h"
#include "window_fixture.h"

#include "dialogs/long_text_editor.h"
#include "dialogs/long_text_field.h"
#include "node_content/node_content_widget.h"
#include "node_editor/node_edit_dialog.h"
#include "project_tree/project_manager.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

// examples/conveyor.json whose first node, 传送带, has a description of
// the given length, one paragraph, opened in the window.
class LongDescriptionWindow : public WindowTest {
protected:
    void TearDown() override
    {
        window.reset();
        QDMNodeContentWidget::setEditDialogOpener({});
        NodeEditDialog::setDefaultUserDialogs({});
        WindowTest::TearDown();
    }

    // A description of the given length, one sentence repeated.
    static QString descriptionOfLength(qsizetype length)
    {
        QString text;
        text.reserve(length);
        while (text.size() < length)
            text += S("传送带把工件送到分拣位，");
        text.truncate(length);
        return text;
    }

    void openWithDescription(qsizetype length) { openWith(descriptionOfLength(length)); }

    void openWith(const QString& text)
    {
        ASSERT_TRUE(dir.isValid());
        NodeEditDialog::setDefaultUserDialogs(dialogs);
        description = text;
        QJsonObject project = exampleProject();
        editNode(project, 0, [this](QJsonObject& node) {
            QJsonObject content = node.value("Content").toObject();
            content.insert("description", description);
            node.insert("Content", content);
        });
        const QString path = dir.filePath("long.json");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(project).toJson(QJsonDocument::Compact));
        file.close();
        open(path);
        ASSERT_EQ(scene().getNodes().size(), 2);
        belt = scene().getNodes().first();
        ASSERT_EQ(belt->getTitle(), S("传送带"));
        QDMNodeContentWidget::of(*belt)->setUserDialogs(dialogs);
        dialogs->asked.clear();
    }

    // The description of the first node as the project file holds it
    // after 另存为.
    QString savedDescription()
    {
        const QString path = dir.filePath("saved.json");
        dialogs->saveAnswers = {path};
        dialogs->overwriteAnswers = {true};
        {
            testsupport::LogCapture quiet;
            window->saveProjectAs();
        }
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonObject project = QJsonDocument::fromJson(file.readAll()).object();
        return project.value("nodes").toArray().at(0).toObject().value("Content").toObject().value("description").toString();
    }

    QTemporaryDir dir;
    QString description;
    std::shared_ptr<Node> belt;
};

class LongDescriptionTest : public LongDescriptionWindow {
protected:
    void SetUp() override
    {
        LongDescriptionWindow::SetUp();
        openWithDescription(kLength);
    }

    static void expectBeginningShown(const QString& shown, const char* where)
    {
        EXPECT_LE(shown.size(), longtextfield::kFieldLength + 100) << where;
        EXPECT_TRUE(shown.startsWith(S("（全文共 1048576 个字符"))) << where;
    }

    static constexpr qsizetype kLength = 1024 * 1024;
};

TEST_F(LongDescriptionTest, EveryViewShowsWhatItCanAndTheNodeKeepsTheWholeText)
{
    QDMNodeContentWidget* content = QDMNodeContentWidget::of(*belt);
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(belt->content().description(), description);

    // The card's panel.
    QTextEdit* panel = content->panelDescriptionEdit();
    ASSERT_NE(panel, nullptr);
    expectBeginningShown(panel->toPlainText(), "the card");
    EXPECT_TRUE(panel->isReadOnly());

    // The project tree's tooltip and the properties panel, selected there.
    QCoreApplication::processEvents();
    QTreeWidgetItem* item = window->getProjectManager()->findItemByNode(belt);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->toolTip(0).toStdString(), longtextfield::preview(description).toStdString());
    item->treeWidget()->setCurrentItem(item);
    QCoreApplication::processEvents();
    QTabWidget* tabs = window->getPropertiesTabs();
    auto* nodePage = qobject_cast<QTreeWidget*>(tabs->widget(0));
    ASSERT_NE(nodePage, nullptr);
    QStringList rows;
    for (int i = 0; i < nodePage->topLevelItemCount(); ++i)
        if (nodePage->topLevelItem(i)->text(0) == S("描述"))
            rows << nodePage->topLevelItem(i)->text(1);
    EXPECT_EQ(rows, QStringList{longtextfield::preview(description)});

    // The node editor page, applied with another title.
    window->showNodeEditor(belt);
    auto* area = window->getNodeEditorPage()->findChild<QScrollArea*>("editorScrollArea");
    ASSERT_NE(area, nullptr);
    auto* pageDescription = area->widget()->findChild<QPlainTextEdit*>();
    ASSERT_NE(pageDescription, nullptr);
    expectBeginningShown(pageDescription->toPlainText(), "the node editor page");
    area->widget()->findChild<QLineEdit*>()->setText(S("传送带一"));
    for (QPushButton* button : window->getNodeEditorPage()->findChildren<QPushButton*>())
        if (button->text() == S("应用(&A)"))
            button->click();
    EXPECT_EQ(belt->getTitle(), S("传送带一"));
    EXPECT_EQ(belt->content().description(), description);

    // The node edit dialog, closed with 确定 after another title.
    content->showEditDialog();
    NodeEditDialog* dialog = NodeEditDialog::existingFor(content);
    ASSERT_NE(dialog, nullptr);
    expectBeginningShown(dialog->descriptionEdit()->toPlainText(), "the node edit dialog");
    EXPECT_TRUE(dialog->descriptionEdit()->isReadOnly());
    EXPECT_EQ(content->getDescription(), description) << "read while the dialog is open";
    dialog->titleEdit()->setText(S("传送带二"));
    dialog->okButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(belt->getTitle(), S("传送带二"));
    EXPECT_EQ(belt->content().description(), description);

    EXPECT_EQ(savedDescription(), description);
}

// A description the user shortens to what a field edits is edited there again.
TEST_F(LongDescriptionTest, ADescriptionReplacedByAShortOneIsEditableAgain)
{
    QDMNodeContentWidget* content = QDMNodeContentWidget::of(*belt);
    ASSERT_NE(content, nullptr);
    content->setDescription(S("输送工件"));
    EXPECT_FALSE(content->panelDescriptionEdit()->isReadOnly());
    EXPECT_EQ(content->panelDescriptionEdit()->toPlainText(), S("输送工件"));
    EXPECT_EQ(savedDescription(), S("输送工件"));
}

// Where the user edits the description, what they do there in the whole
// text's editor, and the length of the description they find.
enum class Place { Card, Dialog, Page };
enum class Edit { ShortenAndCorrect, Clear };
struct EditCase {
    qsizetype length;
    Place place;
    Edit edit;
};

std::string nameOf(Place place)
{
    const char* places[] = {"Card", "Dialog", "Page"};
    return places[int(place)];
}

std::string nameOf(const EditCase& c)
{
    return nameOf(c.place) + (c.edit == Edit::Clear ? "Clear" : "ShortenAndCorrect")
        + std::to_string(c.length);
}

std::string caseName(const ::testing::TestParamInfo<EditCase>& info)
{
    return nameOf(info.param);
}

void PrintTo(const EditCase& c, std::ostream* out)
{
    *out << nameOf(c);
}

// A description longer than a field edits is edited whole through the
// field's "编辑全文…" in each of the three places: corrected near its start
// and shortened at its end, or cleared. The node, the dialog's undo step and
// the saved file hold what the user typed.
class LongDescriptionEditTest : public LongDescriptionWindow, public ::testing::WithParamInterface<EditCase> {
protected:
    // What the user makes of the text in the editor, with 确定.
    void answerInEditor(Edit edit)
    {
        dialogs->dialogAnswers.push_back([edit](QDialog& dialog) {
            auto* editor = dialog.findChild<LongTextEditor*>();
            auto* box = dialog.findChild<QDialogButtonBox*>();
            if (!editor || !box)
                return int(QDialog::Rejected);
            editor->setFocus();
            if (edit == Edit::Clear) {
                QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(editor, Qt::Key_Delete);
            } else {
                QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
                for (int i = 0; i < 3; ++i)
                    QTest::keyClick(editor, Qt::Key_Right);
                QTest::keyClick(editor, Qt::Key_Delete);
                QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, S("皮"));
                QApplication::sendEvent(editor, &typed);
                QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
                QTest::keyClick(editor, Qt::Key_Backspace);
            }
            for (QAbstractButton* button : box->buttons())
                if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
                    button->click();
            return dialog.result();
        });
    }
    QString expected(Edit edit) const
    {
        if (edit == Edit::Clear)
            return QString();
        return description.left(3) + S("皮") + description.mid(4, description.size() - 5);
    }
    // The button of a field that shows only the beginning of its text.
    static QAbstractButton* wholeTextButton(QWidget* field)
    {
        EXPECT_TRUE(longtextfield::showsBeginningOnly(field));
        QAbstractButton* button = longtextfield::wholeTextButton(field);
        EXPECT_TRUE(button && !button->isHidden());
        return button;
    }
};

TEST_P(LongDescriptionEditTest, TheUserEditsTheWholeDescription)
{
    const EditCase c = GetParam();
    openWithDescription(c.length);
    const QString typed = expected(c.edit);
    QDMNodeContentWidget* content = QDMNodeContentWidget::of(*belt);
    ASSERT_NE(content, nullptr);
    answerInEditor(c.edit);
    switch (c.place) {
    case Place::Card: {
        QAbstractButton* button = wholeTextButton(content->panelDescriptionEdit());
        ASSERT_NE(button, nullptr);
        button->click();
        break;
    }
    case Place::Dialog: {
        content->showEditDialog();
        NodeEditDialog* dialog = NodeEditDialog::existingFor(content);
        ASSERT_NE(dialog, nullptr);
        QAbstractButton* button = wholeTextButton(dialog->descriptionEdit());
        ASSERT_NE(button, nullptr);
        button->click();
        EXPECT_EQ(longtextfield::textOf(dialog->descriptionEdit()), typed);
        // The edit is one undo step of the dialog.
        dialog->onUndoAction();
        EXPECT_EQ(longtextfield::textOf(dialog->descriptionEdit()), description);
        dialog->onRedoAction();
        EXPECT_EQ(longtextfield::textOf(dialog->descriptionEdit()), typed);
        dialog->okButton()->click();
        QCoreApplication::processEvents();
        break;
    }
    case Place::Page: {
        window->showNodeEditor(belt);
        auto* area = window->getNodeEditorPage()->findChild<QScrollArea*>("editorScrollArea");
        ASSERT_NE(area, nullptr);
        auto* field = area->widget()->findChild<QPlainTextEdit*>();
        ASSERT_NE(field, nullptr);
        QAbstractButton* button = wholeTextButton(field);
        ASSERT_NE(button, nullptr);
        button->click();
        EXPECT_EQ(belt->content().description(), description) << "taken over only by 应用";
        for (QPushButton* apply : window->getNodeEditorPage()->findChildren<QPushButton*>())
            if (apply->text() == S("应用(&A)"))
                apply->click();
        break;
    }
    }
    EXPECT_EQ(dialogs->asked, QStringList{S("dialog|编辑全文")});
    EXPECT_EQ(belt->content().description().size(), typed.size());
    EXPECT_TRUE(belt->content().description() == typed);
    // The card shows what the node holds: the beginning under a note, or
    // the text itself, editable, once it is short enough.
    QTextEdit* card = content->panelDescriptionEdit();
    EXPECT_EQ(longtextfield::textOf(card).size(), typed.size());
    EXPECT_EQ(card->isReadOnly(), longtextfield::isTooLong(typed));
    const QString saved = savedDescription();
    EXPECT_EQ(saved.size(), typed.size());
    EXPECT_TRUE(saved == typed);
}

std::vector<EditCase> editCases()
{
    std::vector<EditCase> cases;
    for (const qsizetype length : {qsizetype(20001), qsizetype(25000), qsizetype(3 * 1024 * 1024)})
        for (const Place place : {Place::Card, Place::Dialog, Place::Page})
            for (const Edit edit : {Edit::ShortenAndCorrect, Edit::Clear})
                cases.push_back({length, place, edit});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Places, LongDescriptionEditTest, ::testing::ValuesIn(editCases()), caseName);

// 编辑全文 and its 确定 without an edit change nothing, whatever ends the
// description's lines: the node keeps its text, the project is not marked
// modified, and the saved file holds what the opened one held.
class UneditedWholeTextTest : public LongDescriptionWindow, public ::testing::WithParamInterface<Place> {};

TEST_P(UneditedWholeTextTest, OkWithoutAnEditChangesNothing)
{
    // 30 lines of 999 characters, each ended by CRLF (but one by CR, one by
    // U+2029).
    QString text;
    for (int line = 0; line < 30; ++line)
        text += descriptionOfLength(999) + (line == 7 ? S("\r") : line == 8 ? S("\u2029") : S("\r\n"));
    openWith(text);
    ASSERT_FALSE(window->isProjectModified());
    QDMNodeContentWidget* content = QDMNodeContentWidget::of(*belt);
    ASSERT_NE(content, nullptr);
    dialogs->dialogAnswers.push_back([](QDialog& dialog) {
        auto* box = dialog.findChild<QDialogButtonBox*>();
        if (!box)
            return int(QDialog::Rejected);
        box->buttons().constFirst()->click();
        return dialog.result();
    });
    QWidget* field = nullptr;
    NodeEditDialog* dialog = nullptr;
    switch (GetParam()) {
    case Place::Card: field = content->panelDescriptionEdit(); break;
    case Place::Dialog:
        content->showEditDialog();
        dialog = NodeEditDialog::existingFor(content);
        ASSERT_NE(dialog, nullptr);
        field = dialog->descriptionEdit();
        break;
    case Place::Page: {
        window->showNodeEditor(belt);
        auto* area = window->getNodeEditorPage()->findChild<QScrollArea*>("editorScrollArea");
        ASSERT_NE(area, nullptr);
        field = area->widget()->findChild<QPlainTextEdit*>();
        break;
    }
    }
    ASSERT_NE(field, nullptr);
    QAbstractButton* button = longtextfield::wholeTextButton(field);
    ASSERT_TRUE(button && !button->isHidden());
    button->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs->asked, QStringList{S("dialog|编辑全文")});
    // The dialog's 确定 and the page's 应用 take over what the field holds.
    if (dialog) {
        dialog->okButton()->click();
        QCoreApplication::processEvents();
    }
    if (GetParam() == Place::Page)
        for (QPushButton* apply : window->getNodeEditorPage()->findChildren<QPushButton*>())
            if (apply->text() == S("应用(&A)"))
                apply->click();
    EXPECT_FALSE(window->isProjectModified());
    EXPECT_FALSE(window->windowTitle().endsWith(S("*"))) << window->windowTitle().toStdString();
    EXPECT_TRUE(belt->content().description() == description);
    EXPECT_TRUE(savedDescription() == description);
}

std::string placeName(const ::testing::TestParamInfo<Place>& info)
{
    return nameOf(info.param);
}

INSTANTIATE_TEST_SUITE_P(Places, UneditedWholeTextTest, ::testing::Values(Place::Card, Place::Dialog, Place::Page),
                         placeName);

} // namespace
