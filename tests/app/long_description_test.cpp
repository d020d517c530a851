// A node description of a million characters, one paragraph: the card,
// the properties panel, the project tree, the node editor page and the node
// edit dialog show what they can of it, at once, and the whole text stays
// in the node and in the saved file, also after edits of the node's other
// fields in the page and in the dialog.
#include "example_project.h"
#include "window_fixture.h"

#include "dialogs/long_text_field.h"
#include "node_content/node_content_widget.h"
#include "node_editor/node_edit_dialog.h"
#include "project_tree/project_manager.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

class LongDescriptionTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        description.reserve(kLength);
        while (description.size() < kLength)
            description += S("传送带把工件送到分拣位，");
        description.truncate(kLength);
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
    }
    void TearDown() override
    {
        window.reset();
        QDMNodeContentWidget::setEditDialogOpener({});
        WindowTest::TearDown();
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

    static void expectBeginningShown(const QString& shown, const char* where)
    {
        EXPECT_LE(shown.size(), longtextfield::kFieldLength + 100) << where;
        EXPECT_TRUE(shown.startsWith(S("（全文共 1048576 个字符"))) << where;
    }

    static constexpr qsizetype kLength = 1024 * 1024;
    QTemporaryDir dir;
    QString description;
    std::shared_ptr<Node> belt;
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

} // namespace
