// The node editor page: one node edited on a page of the central stack,
// next to the canvas (page 0).
#include "app/mainwindow.h"

#include "app/node_editor_code.h"
#include "assistant/node_ai_assistant.h"
#include "dialogs/long_text_field.h"
#include "dialogs/user_dialogs.h"
#include "graph/node_graphics_node.h"
#include "instruction_editor/instruction_editor.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "node_content/node_content_widget.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <spdlog/spdlog.h>

namespace {

const QString kScrollAreaName = QStringLiteral("editorScrollArea");
const QString kPlaceholderName = QStringLiteral("editorPlaceholder");
const QString kProgramEditName = QStringLiteral("nodeProgramEdit");

QLabel* makePlaceholder()
{
    auto* label = new QLabel(QStringLiteral("请选择一个节点进行编辑"));
    label->setAlignment(Qt::AlignCenter);
    label->setObjectName(kPlaceholderName);
    return label;
}

// Takes the scroll area's widget out; an editor goes at the next turn of the
// event loop (its own OK button may be running), a placeholder is dropped.
void retireShownWidget(QScrollArea* area)
{
    QWidget* shown = area->takeWidget();
    if (shown && shown->objectName() != kPlaceholderName)
        shown->deleteLater();
    else
        delete shown;
}

struct Table {
    QWidget* page;
    QTreeWidget* tree;
};

// One tab of the data tables: "添加", "删除" (and extra buttons), then the table.
Table makeTable(const QStringList& columns, const QStringList& newRow, bool rootDecorated,
                const QStringList& extraButtons = {})
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("添加"), page);
    auto* remove = new QPushButton(QStringLiteral("删除"), page);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    for (const QString& text : extraButtons)
        buttons->addWidget(new QPushButton(text, page));
    buttons->addStretch();
    layout->addLayout(buttons);
    auto* tree = new QTreeWidget(page);
    tree->setHeaderLabels(columns);
    tree->setRootIsDecorated(rootDecorated);
    tree->setAlternatingRowColors(true);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(tree);
    QObject::connect(add, &QPushButton::clicked, tree, [tree, newRow]() {
        auto* item = new QTreeWidgetItem(tree, newRow);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        tree->editItem(item, 0);
    });
    QObject::connect(remove, &QPushButton::clicked, tree, [tree]() { qDeleteAll(tree->selectedItems()); });
    return {page, tree};
}

template <typename Map>
void fillPairs(QTreeWidget* tree, const Map& map)
{
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        new QTreeWidgetItem(tree, {it.key(), it.value().first, it.value().second});
}

} // namespace

void MainWindow::setupNodeEditorPage()
{
    nodeEditorPage = new QWidget(centralStack);
    auto* layout = new QVBoxLayout(nodeEditorPage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(10, 5, 10, 5);
    auto* title = new QLabel(QStringLiteral("节点信息"), nodeEditorPage);
    QFont font = title->font();
    font.setPointSize(font.pointSize() + 2);
    font.setWeight(QFont::Bold);
    title->setFont(font);
    header->addWidget(title);
    header->addStretch();
    auto* back = new QPushButton(QIcon(QStringLiteral(":/icons/back.png")), QStringLiteral("返回节点视图"), nodeEditorPage);
    connect(back, &QPushButton::clicked, this, &MainWindow::closeNodeEditor);
    header->addWidget(back);
    layout->addLayout(header);
    auto* area = new QScrollArea(nodeEditorPage);
    area->setObjectName(kScrollAreaName);
    area->setWidgetResizable(true);
    area->setWidget(makePlaceholder());
    layout->addWidget(area, 1);
    centralStack->addWidget(nodeEditorPage);
    spdlog::info("节点编辑器页面初始化完成");
}

void MainWindow::showNodeEditor(const std::shared_ptr<Node>& node)
{
    if (!node || !nodeEditorPage)
        return;
    // The page starts from the node as the user sees it, also what an open
    // edit dialog has not written back yet.
    if (const std::shared_ptr<Scene> document = node->getScene().lock())
        document->commitPendingEdits();
    QDMNodeContentWidget* content = QDMNodeContentWidget::of(*node);
    if (!content) {
        spdlog::warn("节点没有内容widget，无法显示编辑器");
        return;
    }
    auto* area = nodeEditorPage->findChild<QScrollArea*>(kScrollAreaName);
    if (!area) {
        spdlog::error("找不到编辑器滚动区域");
        return;
    }
    retireShownWidget(area);

    auto* editor = new QWidget;
    auto* editorLayout = new QVBoxLayout(editor);
    editorLayout->setContentsMargins(10, 10, 10, 10);
    // The columns scroll on their own, so that the button row below them
    // stays in view where the page is narrower or lower than the columns
    // (at 1024 x 768 the docks leave the page about 320 px of their 800).
    auto* columnsArea = new QScrollArea(editor);
    columnsArea->setWidgetResizable(true);
    columnsArea->setFrameShape(QFrame::NoFrame);
    auto* columnsWidget = new QWidget(columnsArea);
    auto* columns = new QHBoxLayout(columnsWidget);
    columns->setContentsMargins(0, 0, 0, 0);

    auto* left = new QWidget(columnsWidget);
    left->setMaximumWidth(380);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setSpacing(10);
    auto* basics = new QGroupBox(QStringLiteral("基本信息"), left);
    basics->setMaximumWidth(400);
    auto* basicsLayout = new QVBoxLayout(basics);
    basicsLayout->addWidget(new QLabel(QStringLiteral("标题:"), basics));
    auto* titleEdit = new QLineEdit(node->getTitle(), basics);
    titleEdit->setPlaceholderText(QStringLiteral("节点标题"));
    basicsLayout->addWidget(titleEdit);
    basicsLayout->addWidget(new QLabel(QStringLiteral("描述:"), basics));
    auto* descriptionEdit = new QPlainTextEdit(basics);
    longtextfield::offerWholeText(descriptionEdit, userDialogs);
    longtextfield::show(descriptionEdit, content->getDescription());
    descriptionEdit->setPlaceholderText(QStringLiteral("节点描述"));
    descriptionEdit->setMaximumHeight(80);
    basicsLayout->addWidget(descriptionEdit);
    leftLayout->addWidget(basics);

    auto* data = new QGroupBox(QStringLiteral("数据管理"), left);
    data->setMaximumWidth(400);
    auto* dataLayout = new QVBoxLayout(data);
    auto* tabs = new QTabWidget(data);
    tabs->setTabPosition(QTabWidget::North);
    auto* instructionsNote = new QLabel(QStringLiteral("指令编辑功能请使用右侧控制程序区域"));
    instructionsNote->setAlignment(Qt::AlignCenter);
    tabs->addTab(instructionsNote, QStringLiteral("指令编辑"));
    const Table objects = makeTable({QStringLiteral("对象名"), QStringLiteral("类型"), QStringLiteral("描述")},
                                    {QStringLiteral("新对象"), QStringLiteral("类型"), QStringLiteral("描述")}, true,
                                    {QStringLiteral("刷新连接")});
    fillPairs(objects.tree, content->getObjects());
    tabs->addTab(objects.page, QStringLiteral("对象"));
    const Table properties = makeTable({QStringLiteral("属性名"), QStringLiteral("值"), QStringLiteral("类型")},
                                       {QStringLiteral("新属性"), QStringLiteral("值"), QStringLiteral("String")}, false);
    fillPairs(properties.tree, content->getProperties());
    tabs->addTab(properties.page, QStringLiteral("属性"));
    const Table states = makeTable({QStringLiteral("状态名"), QStringLiteral("描述")},
                                   {QStringLiteral("新状态"), QStringLiteral("描述")}, false);
    for (const auto& [name, description] : content->getStatesInOrder())
        new QTreeWidgetItem(states.tree, {name, description});
    tabs->addTab(states.page, QStringLiteral("状态"));
    const Table actions = makeTable({QStringLiteral("动作名"), QStringLiteral("描述")},
                                    {QStringLiteral("新动作"), QStringLiteral("描述")}, false);
    const QMap<QString, QString> actionMap = content->getActions();
    for (auto it = actionMap.cbegin(); it != actionMap.cend(); ++it)
        new QTreeWidgetItem(actions.tree, {it.key(), it.value()});
    tabs->addTab(actions.page, QStringLiteral("动作"));
    dataLayout->addWidget(tabs);
    leftLayout->addWidget(data);
    columns->addWidget(left);

    auto* right = new QTabWidget(columnsWidget);
    right->setMinimumWidth(400);
    auto* codePanel = new QWidget(right);
    auto* codeLayout = new QVBoxLayout(codePanel);
    codeLayout->setContentsMargins(5, 5, 5, 5);
    codeLayout->addWidget(new QLabel(QStringLiteral("程序代码:"), codePanel));
    auto* programEdit = new QTextEdit(codePanel);
    programEdit->setObjectName(kProgramEditName);
    programEdit->setPlainText(content->getProgramCode());
    programEdit->setStyleSheet(QStringLiteral("QTextEdit {   font-family: 'Courier New', monospace;   font-size: 10pt;   "
                                              "background-color: white;   border: 1px solid #ccc;}"));
    codeLayout->addWidget(programEdit);
    right->addTab(codePanel, QStringLiteral("📝 数据编码"));
    // The node assistant talks over the window's own chat service; the code
    // it generates is offered to the program editor.
    auto* assistant = new NodeAIAssistant(right);
    assistant->setObjectName(QStringLiteral("nodeAIAssistant"));
    if (userDialogs.shared())
        assistant->setUserDialogs(userDialogs.shared());
    assistant->setContentWidget(content);
    assistant->setManager(aiChatManager);
    assistant->setNode(node);
    connect(assistant, &NodeAIAssistant::codeGenerated, this, &MainWindow::offerAssistantCode);
    right->addTab(assistant, QStringLiteral("🤖 AI助手"));
    columns->addWidget(right, 1);
    columnsArea->setWidget(columnsWidget);
    editorLayout->addWidget(columnsArea, 1);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    QPushButton* buttons[3];
    const char* texts[] = {"应用(&A)", "确定(&O)", "取消(&C)"};
    for (int i = 0; i < 3; ++i) {
        buttons[i] = new QPushButton(QString::fromUtf8(texts[i]), editor);
        buttons[i]->setMinimumSize(80, 30);
        buttonRow->addWidget(buttons[i]);
    }
    editorLayout->addLayout(buttonRow);

    QPointer<QDMNodeContentWidget> guardedContent(content);
    auto apply = [this, node, guardedContent, titleEdit, descriptionEdit, programEdit]() {
        const QString title = titleEdit->text();
        node->setTitle(title);
        if (guardedContent) {
            guardedContent->setDescription(longtextfield::textOf(descriptionEdit));
            guardedContent->setProgramCode(programEdit->toPlainText());
        }
        if (QDMGraphicsNode* card = node->getGrNode())
            card->updateTitle(title);
        showStatus(QStringLiteral("节点已保存"));
        spdlog::info("节点编辑已保存: {}", node->getTitle().toStdString());
    };
    connect(buttons[0], &QPushButton::clicked, this, apply);
    connect(buttons[1], &QPushButton::clicked, this, [this, apply]() {
        apply();
        closeNodeEditor();
    });
    connect(buttons[2], &QPushButton::clicked, this, &MainWindow::closeNodeEditor);
    for (QPushButton* refresh : objects.page->findChildren<QPushButton*>()) {
        if (refresh->text() != QStringLiteral("刷新连接"))
            continue;
        QTreeWidget* objectTree = objects.tree;
        connect(refresh, &QPushButton::clicked, this, [guardedContent, objectTree]() {
            if (!guardedContent)
                return;
            guardedContent->updateConnectedObjects();
            objectTree->clear();
            fillPairs(objectTree, guardedContent->getObjects());
        });
    }

    area->setWidget(editor);
    editor->show();
    centralStack->setCurrentWidget(nodeEditorPage);
    showStatus(QStringLiteral("编辑节点: %1").arg(node->getTitle()));
    spdlog::info("显示节点编辑器: {}", node->getTitle().toStdString());
}

void MainWindow::offerAssistantCode(const QString& message)
{
    auto* area = nodeEditorPage ? nodeEditorPage->findChild<QScrollArea*>(kScrollAreaName) : nullptr;
    auto* programEdit = area && area->widget() ? area->widget()->findChild<QTextEdit*>(kProgramEditName) : nullptr;
    if (!programEdit)
        return;
    const QString candidate = codeCandidateFromMessage(message);
    if (dialogs().question(nullptr, QStringLiteral("代码生成"), QStringLiteral("AI生成了新代码，是否替换当前代码？"),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton)
        == QMessageBox::Yes)
        programEdit->setPlainText(candidate);
}

void MainWindow::closeNodeEditor()
{
    centralStack->setCurrentIndex(0);
    if (auto* area = nodeEditorPage ? nodeEditorPage->findChild<QScrollArea*>(kScrollAreaName) : nullptr) {
        retireShownWidget(area);
        area->setWidget(makePlaceholder());
    }
    showStatus(QStringLiteral("返回节点视图"));
    spdlog::info("关闭节点编辑器");
}

void MainWindow::onShowNodeEditor()
{
    centralStack->setCurrentIndex(0);
    showStatus(QStringLiteral("节点编辑模式"));
    spdlog::info("切换到节点编辑视图");
}

QTextEdit* MainWindow::getNodeInstructionEditor(const std::shared_ptr<Node>& node, int kind)
{
    QDMNodeContentWidget* content = node ? QDMNodeContentWidget::of(*node) : nullptr;
    if (!content)
        return nullptr;
    // Asking for an editor that was not made yet makes it; unbound, it has
    // no text editor.
    if (kind == 2)
        return content->dialogProgramEdit();
    InstructionEditor* editor = nullptr;
    if (kind == 0)
        editor = content->getSequentialEditor();
    else if (kind == 1)
        editor = content->getCombinationalEditor();
    return editor ? editor->getTextEditor() : nullptr;
}
