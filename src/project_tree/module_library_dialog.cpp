// The module library window: list, form, Apply and the module commands.
#include "project_tree/module_library_dialog.h"

#include "dialogs/user_dialogs.h"
#include "dialogs/window_size.h"
#include "project/parameter_library.h"
#include "project_tree/module_draft.h"
#include "variables/typed_variable_manager.h"
#include "variables/typed_variable_table.h"
#include "variables/variable_entry.h"

#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <spdlog/spdlog.h>

// buildUi has to come first, as refreshList reads the search field and fills the list it creates.
// The window deletes itself on close, so it must be created with new, and a pointer to it is dead
// after that.
ModuleLibraryDialog::ModuleLibraryDialog(QWidget* parent, std::shared_ptr<UserDialogs> dialogs)
    : QDialog(parent), m_dialogs(std::move(dialogs))
{
    setWindowTitle(QStringLiteral("指令库"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    window_size::setMinimumWithinScreen(this, {700, 500});
    setSizeGripEnabled(true);
    window_size::resizeWithinScreen(this, {1000, 700});
    buildUi();
    refreshList(QString());
    // Choosing row 0 fills the form through currentItemChanged, which buildUi has connected by
    // now. An empty list sends no such signal, so the empty form is loaded directly.
    if (m_moduleList->count() > 0)
        m_moduleList->setCurrentRow(0);
    else
        loadModuleToForm(QString());
    // With `this` as the receiver the connection ends with the window, so the library cannot call
    // into a deleted one.
    connect(ParameterLibrary::getInstance(), &ParameterLibrary::modulesChanged, this,
            &ModuleLibraryDialog::onLibraryChanged);
}

ModuleLibraryDialog::~ModuleLibraryDialog() = default;

// The messages, questions and file choices of the handlers below go through this object. One
// passed to the constructor is used as it is; otherwise the Qt one is created on first use and
// kept.
UserDialogs& ModuleLibraryDialog::dialogs()
{
    if (!m_dialogs)
        m_dialogs = std::make_shared<QtUserDialogs>();
    return *m_dialogs;
}

void ModuleLibraryDialog::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("指令库"), this);
    QFont headingFont = heading->font();
    headingFont.setPointSize(12);
    headingFont.setWeight(QFont::Bold);
    heading->setFont(headingFont);
    layout->addWidget(heading);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    auto* left = new QWidget(splitter);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto* commands = new QHBoxLayout();
    m_newButton = new QPushButton(QStringLiteral("新建"), left);
    m_duplicateButton = new QPushButton(QStringLiteral("复制"), left);
    m_renameButton = new QPushButton(QStringLiteral("重命名"), left);
    m_deleteButton = new QPushButton(QStringLiteral("删除"), left);
    for (QPushButton* button : {m_newButton, m_duplicateButton, m_renameButton, m_deleteButton}) {
        button->setMinimumHeight(28);
        // A child hidden explicitly stays hidden when its window is shown. The buttons are
        // connected below all the same, and their slots are public.
        button->hide();
        commands->addWidget(button);
    }
    leftLayout->addLayout(commands);
    m_searchEdit = new QLineEdit(left);
    m_searchEdit->setPlaceholderText(QStringLiteral("搜索模块..."));
    leftLayout->addWidget(m_searchEdit);
    m_moduleList = new QListWidget(left);
    m_moduleList->setAlternatingRowColors(true);
    m_moduleList->setSelectionMode(QAbstractItemView::SingleSelection);
    leftLayout->addWidget(m_moduleList, 1);

    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto* nameRow = new QHBoxLayout();
    nameRow->addWidget(new QLabel(QStringLiteral("名称:"), right));
    m_nameEdit = new QLineEdit(right);
    m_nameEdit->setReadOnly(true);
    nameRow->addWidget(m_nameEdit, 1);
    nameRow->addSpacing(12);
    nameRow->addWidget(new QLabel(QStringLiteral("分类:"), right));
    m_categoryCombo = new QComboBox(right);
    m_categoryCombo->addItems({QStringLiteral("伺服压机"), QStringLiteral("EtherCAT"), QStringLiteral("FPGA"),
                               QStringLiteral("自定义")});
    m_categoryCombo->setEnabled(false);
    nameRow->addWidget(m_categoryCombo);
    rightLayout->addLayout(nameRow);
    auto* descriptionRow = new QHBoxLayout();
    descriptionRow->addWidget(new QLabel(QStringLiteral("描述:"), right));
    m_descriptionEdit = new QPlainTextEdit(right);
    m_descriptionEdit->setReadOnly(true);
    m_descriptionEdit->setFixedHeight(60);
    descriptionRow->addWidget(m_descriptionEdit, 1);
    rightLayout->addLayout(descriptionRow);
    auto* line = new QFrame(right);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    rightLayout->addWidget(line);
    auto* countRow = new QHBoxLayout();
    m_countLabel = new QLabel(QStringLiteral("参数列表 (共 0 项)"), right);
    countRow->addWidget(m_countLabel);
    countRow->addStretch();
    rightLayout->addLayout(countRow);
    // Table rows and m_draft.params share their index: row 3 shows params.at(3). onApply relies on
    // this when it looks up the editor of a row.
    m_table = new QTableWidget(0, 3, right);
    m_table->setHorizontalHeaderLabels({QStringLiteral("名称"), QStringLiteral("值"), QStringLiteral("说明")});
    m_table->verticalHeader()->setVisible(true);
    m_table->verticalHeader()->setDefaultSectionSize(28);
    // The last column takes what the other two leave: with 140 and 200 pixels for them, a table
    // 800 wide gives it 460.
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_table->setColumnWidth(0, 140);
    m_table->setColumnWidth(1, 200);
    m_table->setAlternatingRowColors(true);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // A single click only selects the row; editing an item takes a double click, the edit key or
    // typing.
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    rightLayout->addWidget(m_table, 1);

    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    layout->addWidget(splitter, 1);

    auto* bottom = new QHBoxLayout();
    m_importButton = new QPushButton(QStringLiteral("导入"), this);
    m_importButton->hide();
    m_exportButton = new QPushButton(QStringLiteral("导出"), this);
    m_savedHint = new QLabel(QStringLiteral("已保存"), this);
    m_savedHint->setStyleSheet(QStringLiteral(
        "QLabel {   background-color: #4CAF50;   color: white;   padding: 2px 8px;   border-radius: 3px;   "
        "font-size: 10pt;}"));
    m_savedHint->hide();
    m_applyButton = new QPushButton(QStringLiteral("应用"), this);
    m_closeButton = new QPushButton(QStringLiteral("关闭"), this);
    m_applyButton->setMinimumWidth(80);
    m_closeButton->setMinimumWidth(80);
    bottom->addWidget(m_importButton);
    bottom->addWidget(m_exportButton);
    bottom->addSpacing(20);
    bottom->addWidget(m_savedHint);
    bottom->addStretch();
    bottom->addWidget(m_applyButton);
    bottom->addWidget(m_closeButton);
    layout->addLayout(bottom);

    m_hintTimer = new QTimer(this);
    m_hintTimer->setSingleShot(true);
    m_hintTimer->setInterval(2000);

    connect(m_newButton, &QPushButton::clicked, this, &ModuleLibraryDialog::onNewModule);
    connect(m_duplicateButton, &QPushButton::clicked, this, &ModuleLibraryDialog::onDuplicateModule);
    connect(m_renameButton, &QPushButton::clicked, this, &ModuleLibraryDialog::onRenameModule);
    connect(m_deleteButton, &QPushButton::clicked, this, &ModuleLibraryDialog::onDeleteModule);
    connect(m_searchEdit, &QLineEdit::textChanged, this, &ModuleLibraryDialog::onSearchTextChanged);
    // This signal is what loads the form: code that wants another module shown changes the current
    // row and leaves the loading to onCurrentModuleChanged.
    connect(m_moduleList, &QListWidget::currentItemChanged, this, &ModuleLibraryDialog::onCurrentModuleChanged);
    connect(m_importButton, &QPushButton::clicked, this, &ModuleLibraryDialog::onImport);
    connect(m_exportButton, &QPushButton::clicked, this, &ModuleLibraryDialog::onExport);
    connect(m_applyButton, &QPushButton::clicked, this, &ModuleLibraryDialog::onApply);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(m_hintTimer, &QTimer::timeout, m_savedHint, &QLabel::hide);
}

// Rebuilds the list from the library under the present search, then selects `selectId`. With an
// empty id, or one the search hides, no row becomes current, and the form and m_currentId stay as
// they were.
void ModuleLibraryDialog::refreshList(const QString& selectId)
{
    const QString filter = m_searchEdit->text().trimmed();
    {
        // Clearing the list would otherwise report a null current item, and onCurrentModuleChanged
        // would empty the form and m_currentId. The blocker ends with this block because the
        // selection below has to send its signal.
        const QSignalBlocker blocker(m_moduleList);
        m_moduleList->clear();
        for (const ParameterModule& module : ParameterLibrary::getInstance()->getModules()) {
            // Name or category may match, in any letter case: "fpga" keeps a module of category
            // "FPGA". A blank search keeps every module.
            if (!filter.isEmpty() && !module.name.contains(filter, Qt::CaseInsensitive) &&
                !module.category.contains(filter, Qt::CaseInsensitive))
                continue;
            auto* item = new QListWidgetItem(module.name.isEmpty() ? QStringLiteral("<未命名>") : module.name,
                                             m_moduleList);
            // The search shifts the rows and a name can be empty, so the id is what ties an item
            // to its module.
            item->setData(Qt::UserRole, module.id);
            if (!module.category.isEmpty())
                item->setToolTip(QStringLiteral("分类: %1").arg(module.category));
        }
    }
    if (selectId.isEmpty())
        return;
    for (int row = 0; row < m_moduleList->count(); ++row) {
        if (m_moduleList->item(row)->data(Qt::UserRole).toString() == selectId) {
            // The list was cleared, so this always reloads the form.
            m_moduleList->setCurrentRow(row);
            return;
        }
    }
}

// Replaces the draft with a fresh copy of the library's module, so edits not yet applied are gone
// afterwards. An empty or unknown id gives an empty draft, with the editors and Apply disabled.
void ModuleLibraryDialog::loadModuleToForm(const QString& id)
{
    m_currentId = id;
    // Goes back to its former value on each way out, the early return included.
    QScopedValueRollback<bool> loading(m_loading, true);
    // Going down to zero rows first removes the old cells with their editors; setting the new
    // count alone would keep the rows both modules have.
    m_table->setRowCount(0);
    const ParameterModule* module = id.isEmpty() ? nullptr : ParameterLibrary::getInstance()->findById(id);
    for (QWidget* widget : std::initializer_list<QWidget*>{m_nameEdit, m_descriptionEdit, m_table, m_applyButton})
        widget->setEnabled(module != nullptr);
    m_categoryCombo->setEnabled(false);
    if (!module) {
        m_draft = ParameterModule();
        m_nameEdit->clear();
        m_descriptionEdit->clear();
        m_categoryCombo->setCurrentText(QString());
        m_countLabel->setText(QStringLiteral("参数列表 (共 0 项)"));
        return;
    }
    m_draft = *module;
    m_nameEdit->setText(m_draft.name);
    m_categoryCombo->setCurrentText(m_draft.category);
    m_descriptionEdit->setPlainText(m_draft.description);
    m_table->setRowCount(int(m_draft.params.size()));
    for (int row = 0; row < m_draft.params.size(); ++row)
        rebuildParamRow(row);
    m_countLabel->setText(QStringLiteral("参数列表 (共 %1 项)").arg(m_draft.params.size()));
    applyRowVisibility();
}

// Starting a running timer begins its 2000 ms anew: a second save 1.5 s after the first keeps the
// hint up until 3.5 s.
void ModuleLibraryDialog::showSavedHint()
{
    m_savedHint->show();
    m_hintTimer->start();
}

// The id is passed on even when the new text hides its module. refreshList then leaves m_currentId
// alone, so clearing the search selects the same module again.
void ModuleLibraryDialog::onSearchTextChanged(const QString&)
{
    refreshList(m_currentId);
}

void ModuleLibraryDialog::onCurrentModuleChanged(QListWidgetItem* current, QListWidgetItem*)
{
    loadModuleToForm(current ? current->data(Qt::UserRole).toString() : QString());
}

// Selects the same module again if it is still listed. If it was removed or the search hides it,
// the first listed module takes its place; an empty list leaves the form as it is.
void ModuleLibraryDialog::onLibraryChanged()
{
    refreshList(m_currentId);
    if (m_moduleList->count() > 0 && m_moduleList->currentRow() < 0)
        m_moduleList->setCurrentRow(0);
}

// Runs in stages: form into draft, name check, value conversion, alias plan, question, and only
// then the writes. A return before the writes leaves the registers and the library's module as
// they were, so a new check belongs above them.
void ModuleLibraryDialog::onApply()
{
    ParameterLibrary* library = ParameterLibrary::getInstance();
    ParameterModule* module = library->findById(m_currentId);
    if (!module)
        return;
    writeFormToModule();
    // Checked before anything reaches the shared library.
    const QString problem = moduledraft::nameProblem(m_draft);
    if (!problem.isEmpty()) {
        dialogs().warning(this, QStringLiteral("校验失败"), problem);
        return;
    }
    TypedVariableManager* store = TypedVariableManager::getInstance();
    // Every bound value is converted by its register's type before anything
    // is written: a value a register cannot hold refuses the whole apply.
    struct PendingWrite {
        TypedVariableTable* table;
        QString registerName;
        QVariant value;
    };
    QList<PendingWrite> writes;
    if (store) {
        for (int row = 0; row < m_draft.params.size(); ++row) {
            if (!m_draft.isBoundValueRow(row))
                continue;
            const QString registerName = m_draft.params.at(row).defaultValue.trimmed();
            // A row without this editor, or whose register or table the store does not have, is
            // passed over without a message.
            auto* editor = rowEditor<QLineEdit>(row, "boundValueEdit");
            VariableEntry* entry = registerName.isEmpty() ? nullptr : store->findVariable(registerName);
            TypedVariableTable* table = registerName.isEmpty() ? nullptr : store->getTable(registerName.left(1));
            // Text equal to the register's present value is no change: with 5 in the register, "5
            // " writes nothing. Such rows are not even converted, so they cannot refuse the apply.
            if (!editor || !entry || !table || editor->text().trimmed() == entry->value.toString())
                continue;
            const moduledraft::RegisterValue converted =
                moduledraft::convertForRegister(registerName, registerName.left(1), editor->text());
            if (!converted.ok()) {
                dialogs().warning(this, QStringLiteral("校验失败"), converted.error);
                return;
            }
            writes.append({table, registerName, converted.value});
        }
    }
    // Planned while *module still has its old names: a renamed register row is found by comparing
    // them with the draft, so this cannot move below the copying of params.
    QList<moduledraft::AliasMove> moves;
    if (store)
        moves = moduledraft::plannedAliases(*module, m_draft, *store);
    // One line for each alias held elsewhere: "Speed（D10 → D20）" says that Speed would go from D10
    // to D20.
    QStringList taken;
    for (const moduledraft::AliasMove& move : moves)
        if (!move.takenFrom.isEmpty())
            taken << QStringLiteral("%1（%2 → %3）").arg(move.alias, move.takenFrom, move.registerName);
    bool takeFromOthers = false;
    if (!taken.isEmpty()) {
        // Yes takes the aliases over. No leaves them with their holders but still carries out the
        // rest of the apply. Cancel ends it with nothing written.
        const QMessageBox::StandardButton answer = dialogs().question(
            this, QStringLiteral("别名已被占用"),
            QStringLiteral("以下别名已被其他变量使用：\n%1\n是否改为指向新的寄存器？").arg(taken.join(QLatin1Char('\n'))),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No);
        if (answer == QMessageBox::Cancel)
            return;
        takeFromOthers = answer == QMessageBox::Yes;
    }

    // The values typed into bound rows go to their registers now.
    if (store) {
        // A refused write is only logged; the other values, the aliases and the module are still
        // applied.
        for (const PendingWrite& write : writes)
            if (!write.table->setValueByName(write.registerName, write.value))
                spdlog::warn("写回寄存器 '{}' 失败（可能只读或不存在）", write.registerName.toStdString());
        moduledraft::applyAliases(moves, takeFromOthers, *store);
    }
    // Copied field by field, so the module keeps its id, by which the list and m_currentId find it
    // again.
    module->name = m_draft.name;
    module->category = m_draft.category;
    module->description = m_draft.description;
    module->params = m_draft.params;
    // Sent before saving, because the library in memory has changed whether or not the disk write
    // succeeds.
    emit libraryModified();
    if (!library->save()) {
        dialogs().warning(this, QStringLiteral("错误"), QStringLiteral("保存到磁盘失败，请查看日志。"));
        return;
    }
    refreshList(m_currentId);
    showSavedHint();
}

void ModuleLibraryDialog::onNewModule()
{
    bool ok = false;
    const QString name =
        dialogs().getText(this, QStringLiteral("新建模块"), QStringLiteral("模块名称:"), QStringLiteral("新模块"), &ok)
            .trimmed();
    if (!ok || name.isEmpty())
        return;
    ParameterModule module;
    module.name = name;
    // An empty id means that nothing was added, so the project is told of a change only for a real
    // one.
    const QString id = ParameterLibrary::getInstance()->addModule(module);
    if (!id.isEmpty())
        emit libraryModified();
    refreshList(id);
}

void ModuleLibraryDialog::onDuplicateModule()
{
    if (m_currentId.isEmpty())
        return;
    writeFormToModule();
    const QString id = ParameterLibrary::getInstance()->duplicateModule(m_currentId);
    // No id means no copy was made, and the list and form stay as they are. Otherwise the copy
    // becomes the current module, if the search lists it.
    if (id.isEmpty())
        return;
    emit libraryModified();
    refreshList(id);
}

// Changes the library's module at once, without waiting for Apply. It does not save to disk
// itself; libraryModified reports the change.
void ModuleLibraryDialog::onRenameModule()
{
    ParameterModule* module = ParameterLibrary::getInstance()->findById(m_currentId);
    if (!module)
        return;
    bool ok = false;
    const QString name =
        dialogs().getText(this, QStringLiteral("重命名"), QStringLiteral("新名称:"), module->name, &ok).trimmed();
    if (!ok || name.isEmpty())
        return;
    module->name = name;
    // The draft needs the name too: if the search now hides the module, refreshList does not
    // reload the form, and a later Apply would put the old name back.
    m_draft.name = name;
    m_nameEdit->setText(name);
    emit libraryModified();
    refreshList(m_currentId);
}

void ModuleLibraryDialog::onDeleteModule()
{
    ParameterLibrary* library = ParameterLibrary::getInstance();
    const ParameterModule* module = m_currentId.isEmpty() ? nullptr : library->findById(m_currentId);
    if (!module)
        return;
    if (dialogs().question(this, QStringLiteral("确认"),
                           QStringLiteral("删除模块 \"%1\"？此操作不可撤销。").arg(module->name),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        != QMessageBox::Yes)
        return;
    // m_currentId is cleared before the removal, so that a refresh set off by modulesChanged does
    // not look for the module being removed. The copy keeps the id for the call.
    const QString id = m_currentId;
    m_currentId.clear();
    if (library->removeModule(id))
        emit libraryModified();
    refreshList(QString());
    if (m_moduleList->count() > 0)
        m_moduleList->setCurrentRow(0);
    else
        loadModuleToForm(QString());
}

// Adds the modules of a JSON array to those the library has. The library is not touched unless the
// file opens, parses and holds an array at its top level.
void ModuleLibraryDialog::onImport()
{
    const QString path = dialogs().getOpenFileName(this, QStringLiteral("导入指令库"), QString(),
                                                   QStringLiteral("JSON 文件 (*.json)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        dialogs().warning(this, QStringLiteral("错误"), QStringLiteral("无法打开文件。"));
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        dialogs().warning(this, QStringLiteral("错误"), QStringLiteral("文件解析失败: %1").arg(error.errorString()));
        return;
    }
    ParameterLibrary* library = ParameterLibrary::getInstance();
    int added = 0;
    for (const QJsonValue& value : document.array()) {
        ParameterModule module = ParameterModule::fromJson(value.toObject());
        // An entry without a name is skipped and not counted, and the import goes on with the next
        // one.
        if (module.name.isEmpty())
            continue;
        // The id from the file is dropped, so that it cannot coincide with one already in the
        // library.
        module.id.clear();
        // Only what the library took counts.
        if (!library->addModule(module).isEmpty())
            ++added;
    }
    if (added > 0)
        emit libraryModified();
    library->save();
    refreshList(QString());
    dialogs().information(this, QStringLiteral("导入完成"), QStringLiteral("已导入 %1 个模块。").arg(added));
}

// Exports the whole library, whatever the search shows, and as the library holds it: edits still
// waiting in the form are not in the file.
void ModuleLibraryDialog::onExport()
{
    const QString path = dialogs().getSaveFileName(this, QStringLiteral("导出指令库"),
                                                   QStringLiteral("parameter_modules.json"),
                                                   QStringLiteral("JSON 文件 (*.json)"));
    if (path.isEmpty())
        return;
    QJsonArray modules;
    for (const ParameterModule& module : ParameterLibrary::getInstance()->getModules())
        modules.append(module.toJson());
    // QSaveFile writes to a temporary file, and commit() puts it in place of the target. A failed
    // export therefore leaves an existing file as it was, and commit() also fails if the write
    // before it did, which is why only its result is checked.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        dialogs().warning(this, QStringLiteral("错误"), QStringLiteral("无法写入文件。"));
        return;
    }
    file.write(QJsonDocument(modules).toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        dialogs().warning(this, QStringLiteral("错误"), QStringLiteral("无法写入文件。"));
        return;
    }
    dialogs().information(this, QStringLiteral("导出完成"), QStringLiteral("已导出 %1 个模块。").arg(modules.size()));
}
