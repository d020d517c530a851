/*
 * Shows a library of node templates as a category tree, a filtered icon list and a preview pane,
 * and runs the commands on it. The library object owns the entries; a list row refers to its entry
 * by an index, which currentTemplateIndex turns into a valid index or -1 for the other methods.
 * Category and search text together decide the list, so a change of either refills the list first
 * and the preview after it. Commands that alter the library save the user file and then rebuild
 * the views. Inserting leaves the graph alone and emits a signal carrying the node's JSON.
 */
#include "project_tree/node_template_library_dialog.h"

#include "dialogs/user_dialogs.h"
#include "dialogs/window_size.h"
#include "project_tree/builtin_node_templates.h"

#include <QFile>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <spdlog/spdlog.h>

namespace {

// Used by both item views: a category row keeps its filter string under this role, a template row
// its integer index in the library.
constexpr int kDatumRole = Qt::UserRole + 1;

// A missing key or a value that is not a string gives an empty QString, so a version stored as the
// number 2 shows as blank, while the string "2" shows as 2.
QString textOf(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

// Starts from the widget's own font, so the family is kept; the default pointSize of 0 keeps the
// size as well, while 13 replaces it. The font is only returned, so the caller has to pass it to
// setFont.
QFont boldFont(QWidget* widget, int pointSize = 0)
{
    QFont font = widget->font();
    if (pointSize > 0)
        font.setPointSize(pointSize);
    font.setWeight(QFont::Bold);
    return font;
}

// The lines of one section of the dependency view.
void appendDependencies(QStringList& lines, const QString& heading, const QJsonArray& items, bool variables)
{
    // An empty section adds nothing, not even its heading. refreshPreview relies on this when it
    // takes an empty list to mean that there are no dependencies.
    if (items.isEmpty())
        return;
    lines << QStringLiteral("· %1:").arg(heading);
    for (const QJsonValue& value : items) {
        const QJsonObject item = value.toObject();
        // Variables show a type, the other kinds a count that reads as 0 when absent. An entry
        // named Motor with count 2 and description Drive gives "    - Motor × 2  Drive". The
        // values go into a single arg call, which fills all places in one pass, so a name
        // containing %2 is not expanded again.
        if (variables)
            lines << QStringLiteral("    - %1 (%2) %3").arg(textOf(item, "name"), textOf(item, "type"),
                                                         textOf(item, "description"));
        else
            lines << QStringLiteral("    - %1 × %2  %3")
                         .arg(textOf(item, "name"), QString::number(item.value(QStringLiteral("count")).toInt(0)),
                              textOf(item, "description"));
    }
}

} // namespace

// The template path is settled here once, so the load and the later saves work on the same file.
NodeTemplateLibraryDialog::NodeTemplateLibraryDialog(QWidget* parent, std::shared_ptr<UserDialogs> dialogs,
                                                     const QString& userFile)
    : QDialog(parent),
      m_dialogs(std::move(dialogs)),
      m_userFile(userFile.isEmpty() ? NodeTemplateLibrary::userTemplatesFilePath() : userFile)
{
    setWindowTitle(QStringLiteral("节点模板库"));
    // Closing deletes the window, so it has to be created with new, and a plain pointer to it must
    // not be used after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    setSizeGripEnabled(true);
    window_size::setMinimumWithinScreen(this, {800, 500});
    window_size::resizeWithinScreen(this, {1100, 720});
    // The order matters. The widgets must exist before anything fills them, and both template
    // sources must be in the library before the tree counts entries. The tree goes before the list
    // because it resets the category the list filters by, and the preview goes last because it
    // reads the list's current row.
    buildUi();
    buildBuiltinTemplates();
    loadUserTemplates();
    refreshCategoryTree();
    refreshTemplateList();
    refreshPreview();
}

NodeTemplateLibraryDialog::~NodeTemplateLibraryDialog() = default;

// Creates Qt's dialogs on first use if none were handed in and keeps them for later calls.
// Questions to the user must go through here, because m_dialogs itself may still be null.
UserDialogs& NodeTemplateLibraryDialog::dialogs()
{
    if (!m_dialogs)
        m_dialogs = std::make_shared<QtUserDialogs>();
    return *m_dialogs;
}

// Creates the widgets and wires their signals once; the refresh methods later change only contents
// and button states. Widgets get a Qt parent, directly or through a layout, and are deleted with
// the window.
void NodeTemplateLibraryDialog::buildUi()
{
    auto* layout = new QVBoxLayout(this);

    auto* header = new QHBoxLayout();
    auto* title = new QLabel(QStringLiteral("节点模板库"), this);
    title->setFont(boldFont(title, 13));
    header->addWidget(title);
    header->addStretch(1);
    header->addWidget(new QLabel(QStringLiteral("搜索:"), this));
    m_searchEdit = new QLineEdit(this);
    m_searchEdit->setPlaceholderText(QStringLiteral("按名称/标签/描述过滤..."));
    m_searchEdit->setClearButtonEnabled(true);
    m_searchEdit->setMinimumWidth(260);
    header->addWidget(m_searchEdit);
    layout->addLayout(header);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    m_categoryTree = new QTreeWidget(splitter);
    m_categoryTree->setHeaderHidden(true);
    m_categoryTree->setMinimumWidth(160);
    m_templateList = new QListWidget(splitter);
    m_templateList->setViewMode(QListView::IconMode);
    m_templateList->setResizeMode(QListView::Adjust);
    m_templateList->setMovement(QListView::Static);
    m_templateList->setIconSize(QSize(56, 56));
    m_templateList->setGridSize(QSize(150, 120));
    m_templateList->setSpacing(8);
    m_templateList->setWordWrap(true);
    m_templateList->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* preview = new QWidget(splitter);
    preview->setMinimumWidth(280);
    auto* previewLayout = new QVBoxLayout(preview);
    previewLayout->setContentsMargins(6, 6, 6, 6);
    auto* previewHeader = new QHBoxLayout();
    m_iconLabel = new QLabel(preview);
    m_iconLabel->setFixedSize(48, 48);
    m_iconLabel->setAlignment(Qt::AlignCenter);
    m_iconLabel->setFrameShape(QFrame::Box);
    m_nameLabel = new QLabel(QStringLiteral("未选择模板"), preview);
    m_nameLabel->setFont(boldFont(m_nameLabel, 12));
    m_nameLabel->setWordWrap(true);
    previewHeader->addWidget(m_iconLabel);
    previewHeader->addWidget(m_nameLabel, 1);
    previewLayout->addLayout(previewHeader);
    m_infoLabel = new QLabel(preview);
    m_infoLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_infoLabel->setStyleSheet(QStringLiteral("color: #666;"));
    previewLayout->addWidget(m_infoLabel);
    m_tagsLabel = new QLabel(preview);
    m_tagsLabel->setWordWrap(true);
    m_tagsLabel->setStyleSheet(QStringLiteral("color: #369;"));
    previewLayout->addWidget(m_tagsLabel);
    auto* descriptionHeading = new QLabel(QStringLiteral("详细描述"), preview);
    descriptionHeading->setFont(boldFont(descriptionHeading));
    previewLayout->addWidget(descriptionHeading);
    m_descriptionView = new QTextEdit(preview);
    m_descriptionView->setReadOnly(true);
    m_descriptionView->setMinimumHeight(120);
    previewLayout->addWidget(m_descriptionView, 2);
    auto* dependencyHeading = new QLabel(QStringLiteral("依赖资源"), preview);
    dependencyHeading->setFont(boldFont(dependencyHeading));
    previewLayout->addWidget(dependencyHeading);
    m_dependencyView = new QTextEdit(preview);
    m_dependencyView->setReadOnly(true);
    m_dependencyView->setMinimumHeight(100);
    previewLayout->addWidget(m_dependencyView, 1);

    // The indexes follow the order in which the panes were created as children of the splitter: 0
    // tree, 1 list, 2 preview. The tree keeps its width when the window grows, while the other two
    // share the extra space. The starting sizes add up to 180 + 520 + 380 = 1080, just under the
    // requested window width of 1100.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setStretchFactor(2, 1);
    splitter->setSizes({180, 520, 380});
    layout->addWidget(splitter, 1);

    auto* buttons = new QHBoxLayout();
    m_newButton = new QPushButton(QStringLiteral("新建模板"), this);
    m_deleteButton = new QPushButton(QStringLiteral("删除"), this);
    m_importButton = new QPushButton(QStringLiteral("导入 JSON..."), this);
    m_exportButton = new QPushButton(QStringLiteral("导出 JSON..."), this);
    m_insertButton = new QPushButton(QStringLiteral("插入到当前流程图"), this);
    m_closeButton = new QPushButton(QStringLiteral("关闭"), this);
    for (QPushButton* button : {m_newButton, m_deleteButton, m_importButton, m_exportButton})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(m_insertButton);
    buttons->addWidget(m_closeButton);
    // As the default button it reacts to Enter in the search field, but only while a template is
    // current, since a disabled button ignores the click.
    m_insertButton->setDefault(true);
    // These three act on a selected template, so they start disabled; refreshPreview decides on
    // them later.
    for (QPushButton* button : {m_insertButton, m_deleteButton, m_exportButton})
        button->setEnabled(false);
    layout->addLayout(buttons);

    // The connections exist before the views receive data, so filling a view can already call
    // these slots. refreshCategoryTree therefore blocks its tree while it rebuilds.
    connect(m_searchEdit, &QLineEdit::textChanged, this, &NodeTemplateLibraryDialog::onSearchTextChanged);
    connect(m_categoryTree, &QTreeWidget::itemSelectionChanged, this, &NodeTemplateLibraryDialog::onCategoryChanged);
    connect(m_templateList, &QListWidget::itemSelectionChanged, this,
            &NodeTemplateLibraryDialog::onTemplateSelectionChanged);
    connect(m_templateList, &QListWidget::itemDoubleClicked, this, &NodeTemplateLibraryDialog::onTemplateDoubleClicked);
    connect(m_newButton, &QPushButton::clicked, this, &NodeTemplateLibraryDialog::onNewTemplate);
    connect(m_deleteButton, &QPushButton::clicked, this, &NodeTemplateLibraryDialog::onDeleteTemplate);
    connect(m_importButton, &QPushButton::clicked, this, &NodeTemplateLibraryDialog::onImportClicked);
    connect(m_exportButton, &QPushButton::clicked, this, &NodeTemplateLibraryDialog::onExportClicked);
    connect(m_insertButton, &QPushButton::clicked, this, &NodeTemplateLibraryDialog::onInsertClicked);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::close);
}

void NodeTemplateLibraryDialog::buildBuiltinTemplates()
{
    m_library.addBuiltinTemplates();
}

void NodeTemplateLibraryDialog::loadUserTemplates()
{
    // Two outcomes reach the user: the file was kept under another path, which the message names,
    // or it could not be read and the message names the file itself. Other outcomes pass silently.
    // This runs in the constructor, so a warning is raised before the window is shown.
    switch (m_library.loadUserFile(m_userFile)) {
    case NodeTemplateLibrary::LoadOutcome::KeptAside:
        dialogs().warning(this, QStringLiteral("节点模板库"),
                          QStringLiteral("用户模板文件无法完整读取，原文件已保留为:\n%1").arg(m_library.keptAsidePath()));
        break;
    case NodeTemplateLibrary::LoadOutcome::Protected:
        dialogs().warning(this, QStringLiteral("节点模板库"),
                          QStringLiteral("用户模板文件无法读取，为保护其内容，本次不会修改它:\n%1").arg(m_userFile));
        break;
    default:
        break;
    }
}

// Called by the new, delete and import commands after the library has changed and before the views
// are rebuilt.
void NodeTemplateLibraryDialog::saveUserTemplates() const
{
    // A failure is only logged (by the library); the window works on with
    // what it holds.
    m_library.saveUserFile(m_userFile, nullptr);
}

void NodeTemplateLibraryDialog::refreshCategoryTree()
{
    // Without the block, clear and setCurrentItem would emit itemSelectionChanged and run
    // onCategoryChanged on a half-built tree. As the slot does not run, m_currentCategory is reset
    // by hand at the end, and the callers refresh the list and preview themselves.
    const QSignalBlocker blocker(m_categoryTree);
    m_categoryTree->clear();
    auto add = [&](const QString& text, const QString& datum) {
        auto* item = new QTreeWidgetItem(m_categoryTree, {text});
        // The visible text may carry a count, such as "Motion (3)", which changes with the
        // library. The plain category therefore sits in the datum, and filtering and lookup use
        // that instead of the text.
        item->setData(0, kDatumRole, datum);
        return item;
    };
    // The row for all templates holds an empty string, the same value that m_currentCategory is
    // cleared to.
    QTreeWidgetItem* all = add(QStringLiteral("全部"), QString());
    for (const QString& category : nodetemplates::kBuiltinCategories)
        add(QStringLiteral("%1 (%2)").arg(category).arg(m_library.countInCategory(category)), category);
    // onNewTemplate finds this row by comparing its datum with the same conversion of
    // kMyTemplates, so both places must build the string alike.
    const QString mine = QString::fromUtf8(NodeTemplateLibrary::kMyTemplates);
    add(QStringLiteral("%1 (%2)").arg(mine).arg(m_library.userTemplateCount()), mine);
    m_categoryTree->setCurrentItem(all);
    m_currentCategory.clear();
}

// Rebuilds the rows from the current category and search text. Callers go on to refreshPreview,
// which has the final say on the buttons; delete in particular is left off here whatever is
// selected.
void NodeTemplateLibraryDialog::refreshTemplateList()
{
    m_templateList->clear();
    // Loaded once and shared by all rows and later windows. Being local to the function, it is
    // created on first use, when the application object a QIcon needs already exists.
    static const QIcon icon(QStringLiteral(":/icons/data.png"));
    for (int index : m_library.filtered(m_currentCategory, m_searchText)) {
        const QJsonObject& entry = m_library.at(index);
        auto* item = new QListWidgetItem(icon, textOf(entry, "name"), m_templateList);
        item->setToolTip(textOf(entry, "description"));
        item->setSizeHint(QSize(140, 110));
        // Row numbers and library indexes differ as soon as a filter applies: if entries 3 and 7
        // match, rows 0 and 1 store 3 and 7. A command that adds or removes entries must refill
        // the list, or the stored numbers may refer to other entries.
        item->setData(kDatumRole, index);
    }
    const bool current = m_templateList->currentRow() >= 0;
    m_insertButton->setEnabled(current);
    m_exportButton->setEnabled(current);
    m_deleteButton->setEnabled(false);
}

// Gives -1 when no row is current, when the row holds no number, or when the number lies outside
// the library. The last test covers rows that outlast a change of the library until the list is
// refilled.
int NodeTemplateLibraryDialog::currentTemplateIndex() const
{
    QListWidgetItem* item = m_templateList->currentItem();
    if (!item)
        return -1;
    bool ok = false;
    const int index = item->data(kDatumRole).toInt(&ok);
    return ok && m_library.isValidIndex(index) ? index : -1;
}

void NodeTemplateLibraryDialog::refreshPreview()
{
    const int index = currentTemplateIndex();
    // Emptying the fields keeps details of a deleted or filtered-out template from lingering, and
    // the commands that need a template go off with them.
    if (index < 0) {
        m_nameLabel->setText(QStringLiteral("未选择模板"));
        m_infoLabel->clear();
        m_tagsLabel->clear();
        m_descriptionView->clear();
        m_dependencyView->clear();
        for (QPushButton* button : {m_insertButton, m_exportButton, m_deleteButton})
            button->setEnabled(false);
        return;
    }
    const QJsonObject& entry = m_library.at(index);
    m_nameLabel->setText(textOf(entry, "name"));
    m_infoLabel->setText(QStringLiteral("分类: %1     版本: %2     作者: %3")
                             .arg(textOf(entry, "category"), textOf(entry, "version"), textOf(entry, "author")));
    QStringList tags;
    // Tags "a" and "b" become "[a] [b]" behind the label. A missing key reads as an empty array
    // and leaves the whole line blank, label included.
    for (const QJsonValue& tag : entry.value(QStringLiteral("tags")).toArray())
        tags << QStringLiteral("[%1]").arg(tag.toString());
    m_tagsLabel->setText(tags.isEmpty() ? QString() : QStringLiteral("标签: ") + tags.join(QLatin1Char(' ')));
    m_descriptionView->setPlainText(textOf(entry, "description"));
    QStringList lines;
    appendDependencies(lines, QStringLiteral("执行器"), entry.value(QStringLiteral("requiredActuators")).toArray(), false);
    appendDependencies(lines, QStringLiteral("传感器"), entry.value(QStringLiteral("requiredSensors")).toArray(), false);
    appendDependencies(lines, QStringLiteral("变量"), entry.value(QStringLiteral("requiredVariables")).toArray(), true);
    // The list is empty only if all three sections were, so the placeholder never stands beside
    // real entries.
    if (lines.isEmpty())
        lines << QStringLiteral("（无外部依赖）");
    m_dependencyView->setPlainText(lines.join(QLatin1Char('\n')));
    m_insertButton->setEnabled(true);
    m_exportButton->setEnabled(true);
    // Delete is offered for user templates only. onDeleteTemplate tests this again, because it is
    // a public slot and can be called without the button.
    m_deleteButton->setEnabled(!NodeTemplateLibrary::isBuiltin(entry));
}

// For use after the library's contents changed. The tree resets the category, the list filters by
// it and the preview reads the list, so the order is fixed. The view returns to the row for all
// templates, while the search text stays in force.
void NodeTemplateLibraryDialog::refreshAll()
{
    refreshCategoryTree();
    refreshTemplateList();
    refreshPreview();
}

void NodeTemplateLibraryDialog::onCategoryChanged()
{
    QTreeWidgetItem* item = m_categoryTree->currentItem();
    // Without a current item the category falls back to the empty string that the row for all
    // templates also uses.
    m_currentCategory = item ? item->data(0, kDatumRole).toString() : QString();
    refreshTemplateList();
    refreshPreview();
}

void NodeTemplateLibraryDialog::onTemplateSelectionChanged()
{
    refreshPreview();
}

void NodeTemplateLibraryDialog::onSearchTextChanged(const QString& text)
{
    // Stored rather than passed on, so that refreshes with other causes, such as a change of
    // category, keep the search filter.
    m_searchText = text;
    refreshTemplateList();
    refreshPreview();
}

// The item is not needed: the double-click has already made its row current, and that is where
// onInsertClicked looks.
void NodeTemplateLibraryDialog::onTemplateDoubleClicked(QListWidgetItem*)
{
    onInsertClicked();
}

void NodeTemplateLibraryDialog::onInsertClicked()
{
    const int index = currentTemplateIndex();
    if (index < 0)
        return;
    // The receiver of the signal does the insertion. The window stays open, so several templates
    // can be inserted one after another.
    emit insertTemplateRequested(m_library.nodeObjectToInsert(index));
    spdlog::info("[NodeTemplateLibrary] 已请求插入模板: {}", textOf(m_library.at(index), "name").toStdString());
}

void NodeTemplateLibraryDialog::onNewTemplate()
{
    // The selection has to be read before the refreshes below discard the rows; with nothing
    // selected, -1 is passed. The returned index serves to find the new row later.
    const int added = m_library.addCopyOf(currentTemplateIndex());
    saveUserTemplates();
    // The rebuild brings the counts up to date but makes the row for all templates current, so the
    // user category is looked up again by its datum. Signals are live again by then, and
    // setCurrentItem runs onCategoryChanged.
    refreshCategoryTree();
    const QString mine = QString::fromUtf8(NodeTemplateLibrary::kMyTemplates);
    for (int i = 0; i < m_categoryTree->topLevelItemCount(); ++i) {
        if (m_categoryTree->topLevelItem(i)->data(0, kDatumRole).toString() == mine) {
            m_categoryTree->setCurrentItem(m_categoryTree->topLevelItem(i));
            break;
        }
    }
    // Choosing the category above already refreshed the list (its signal).
    m_currentCategory = mine;
    refreshTemplateList();
    for (int row = 0; row < m_templateList->count(); ++row) {
        // The row is matched by its stored library index, because its position depends on the
        // filter.
        if (m_templateList->item(row)->data(kDatumRole).toInt() == added) {
            m_templateList->setCurrentRow(row);
            break;
        }
    }
    refreshPreview();
    dialogs().information(this, QStringLiteral("新建模板"),
                          QStringLiteral("已基于当前选中项创建一个用户模板，稍后可通过导出/直接编辑 JSON "
                                         "文件进一步定制。\n\n存放位置: ") +
                              m_userFile);
}

void NodeTemplateLibraryDialog::onDeleteTemplate()
{
    const int index = currentTemplateIndex();
    if (index < 0)
        return;
    // A copy, so the name and the built-in test do not depend on the library's storage while a
    // dialog is open.
    const QJsonObject entry = m_library.at(index);
    if (NodeTemplateLibrary::isBuiltin(entry)) {
        dialogs().warning(this, QStringLiteral("删除"), QStringLiteral("内置模板不允许删除。"));
        return;
    }
    // Any answer other than Yes returns before the library is touched. Yes is also the preselected
    // button, so Enter confirms.
    if (dialogs().question(this, QStringLiteral("删除模板"),
                           QStringLiteral("确定要删除模板 \"%1\" 吗？").arg(textOf(entry, "name")),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        != QMessageBox::Yes)
        return;
    // From here the rows' indexes may no longer match the library until refreshAll has refilled
    // the list.
    m_library.remove(index);
    saveUserTemplates();
    refreshAll();
}

void NodeTemplateLibraryDialog::onImportClicked()
{
    const QString path =
        dialogs().getOpenFileName(this, QStringLiteral("导入节点模板"), QString(), QStringLiteral("JSON (*.json)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        dialogs().warning(this, QStringLiteral("导入"), QStringLiteral("无法打开文件。"));
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // An empty file ends here too, since Qt reports it as a parse error.
    if (error.error != QJsonParseError::NoError) {
        dialogs().warning(this, QStringLiteral("导入"), QStringLiteral("JSON 解析失败:\n%1").arg(error.errorString()));
        return;
    }
    int imported = 0;
    // Takes the object by value so that it can be moved into the library, and counts only objects
    // the library accepts.
    auto importStep = [this, &imported](QJsonObject entry) {
        if (m_library.importObject(std::move(entry)))
            ++imported;
    };
    // Either an array of templates or one template object is accepted; the latter is the form
    // onExportClicked writes. Array elements that are not objects are skipped, so two objects with
    // the number 5 between them report 2 if the library takes both.
    if (document.isArray()) {
        for (const QJsonValue& value : document.array())
            if (value.isObject())
                importStep(value.toObject());
    } else if (document.isObject()) {
        importStep(document.object());
    }
    // With nothing added, the user file and the views stay as they are. A single accepted object
    // is enough to go on to saving.
    if (imported == 0) {
        dialogs().warning(this, QStringLiteral("导入"), QStringLiteral("文件里没有有效的模板对象。"));
        return;
    }
    saveUserTemplates();
    refreshAll();
    dialogs().information(this, QStringLiteral("导入"), QStringLiteral("已导入 %1 个模板。").arg(imported));
}

void NodeTemplateLibraryDialog::onExportClicked()
{
    const int index = currentTemplateIndex();
    if (index < 0)
        return;
    const QJsonObject entry = m_library.at(index);
    // The suggested name is the template's name plus the extension, so "Pump" offers Pump.json. An
    // empty path means the choice was cancelled.
    const QString path = dialogs().getSaveFileName(this, QStringLiteral("导出节点模板"),
                                                   textOf(entry, "name") + QStringLiteral(".json"),
                                                   QStringLiteral("JSON (*.json)"));
    if (path.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // export leaves an existing file as it was. commit also fails after an earlier write error,
    // which is why one test at the end covers both.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        dialogs().warning(this, QStringLiteral("导出"), QStringLiteral("无法写入文件。"));
        return;
    }
    file.write(QJsonDocument(entry).toJson(QJsonDocument::Indented));
    if (file.commit())
        dialogs().information(this, QStringLiteral("导出"), QStringLiteral("导出完成。"));
    else
        dialogs().warning(this, QStringLiteral("导出"), QStringLiteral("保存失败。"));
}
