/*
 * Opens the variable picker and the node variable manager for a parameter page, and writes a
 * picked variable's name into a field. Both openers first ask the page context for a live node and
 * stop with a warning box if there is none. The picker then runs modally or as a window of its
 * own, and both ways end in the same answer step, which builds the choice and hands it to the
 * caller. The manager is reached through one installed function that all pages share.
 */
#include "instruction_editor/page_pickers.h"

#include <QLineEdit>
#include <spdlog/spdlog.h>

#include "dialogs/user_dialogs.h"
#include "instruction_editor/editor_hooks.h"
#include "instruction_editor/page_helpers.h"
#include "instruction_editor/record_page.h"
#include "variables/typed_variable_manager.h"

namespace {

// The function-local static is created on first use and stays empty until an opener is installed,
// so callers test it before calling.
NodeVariableManagerOpener& managerOpener()
{
    static NodeVariableManagerOpener installed;
    return installed;
}

// The node id and title of the page's node; a warning and nothing when the
// editor has no node or its node is gone.
std::optional<std::pair<QString, QString>> attachedNode(PageContext& context, const QString& noNodeText)
{
    // The id is asked for on each call, not remembered, so a node removed since the last opening
    // is noticed here. A missing title hook is no obstacle: the title is then empty.
    const NodeHooks& node = context.node();
    const QString warning = QStringLiteral("警告");
    if (!node.nodeId) {
        context.dialogs().warning(context.dialogParent(), warning, noNodeText);
        return std::nullopt;
    }
    const QString id = node.nodeId();
    if (id.isEmpty()) {
        context.dialogs().warning(context.dialogParent(), warning, QStringLiteral("节点已失效"));
        return std::nullopt;
    }
    return std::make_pair(id, node.nodeTitle ? node.nodeTitle() : QString());
}

}  // namespace

void openPagePicker(PageContext& context, VariablePickerOptions options, QObject* target,
                    const std::function<void(VariablePickerDialog&)>& prepare, PagePickerChosen chosen)
{
    const auto node = attachedNode(context, QStringLiteral("未关联节点，无法获取变量列表"));
    if (!node)
        return;
    TypedVariableManager* store = TypedVariableManager::getInstance();
    if (!store) {
        context.dialogs().warning(context.dialogParent(), QStringLiteral("警告"), QStringLiteral("变量管理器未初始化"));
        return;
    }
    // Plain replacement leaves a prompt without %1 as it is, and a title that itself contains "%2"
    // is inserted literally.
    options.prompt.replace(QStringLiteral("%1"), node->second);
    const QString nodeId = node->first;
    // What the picker chose, handed on; a constant the field cannot take is
    // refused in a box once the picker has closed, the field keeps its text
    // and the picker is not reopened.
    const auto answer = [&context, checkConstant = options.checkConstant, nodeId,
                         chosen](const VariablePickerDialog& picker) {
        if (!picker.hasVariable() && !picker.constantChosen())
            return;
        if (picker.constantChosen() && checkConstant) {
            // An empty reason means the constant is accepted; any other text is shown and the
            // callback is skipped.
            const QString reason = checkConstant(picker.chosenText());
            if (!reason.isEmpty()) {
                context.dialogs().warning(context.dialogParent(), QStringLiteral("输入错误"), reason);
                return;
            }
        }
        PagePickerChoice choice;
        choice.hasVariable = picker.hasVariable();
        choice.row = picker.chosenRow();
        choice.constant = picker.constantChosen();
        choice.text = picker.chosenText();
        choice.nodeId = nodeId;
        chosen(choice);
    };
    if (options.modal) {
        VariablePickerDialog picker(store, nodeId, options, context.dialogParent());
        if (prepare)
            prepare(picker);
        if (context.dialogs().exec(picker) == QDialog::Accepted)
            answer(picker);
        return;
    }
    // A window of its own, owned by nobody: it deletes itself once it is
    // closed, however, and goes with the page or field it would fill.
    auto* picker = new VariablePickerDialog(store, nodeId, options, nullptr);
    picker->setModal(false);
    if (prepare)
        prepare(*picker);
    // Deletion is deferred, not immediate, because the accepted handler still reads the picker's
    // choice.
    QObject::connect(picker, &QDialog::finished, picker, &QObject::deleteLater);
    // With target as the context object, Qt drops this connection when target is destroyed. The
    // modeless path therefore needs a target that is not null, while the modal path does not use
    // it.
    QObject::connect(picker, &QDialog::accepted, target, [picker, answer] { answer(*picker); });
    QObject::connect(target, &QObject::destroyed, picker, &QWidget::close);
    context.dialogs().show(*picker);
}

// The entry is returned even when field is null, so the lookup can be used alone.
const VariableEntry* setPickedToolTip(QLineEdit* field, const PickerRow& row, const QString& nodeId)
{
    const VariableEntry* entry = pickedEntry(TypedVariableManager::getInstance(), row, nodeId);
    if (field && entry)
        field->setToolTip(plainToolTip(pickedVariableToolTip(*entry, row.type, row.index)));
    return entry;
}

// Unlike the tool tip step, this needs a display that is not null once the entry is found.
void showPickedVariable(QLineEdit* display, const PickerRow& row, const QString& nodeId)
{
    if (const VariableEntry* entry = setPickedToolTip(display, row, nodeId))
        display->setText(entry->alias.isEmpty() ? entry->name : entry->alias);
}

void refreshRegisterDisplay(QLineEdit* display, const QString& type, int index, const QString& nodeId)
{
    if (!display || index <= 0)
        return;
    TypedVariableManager* store = TypedVariableManager::getInstance();
    // The last row member selects the scope: true is tried first, false only if that finds no
    // entry. An own entry with an empty name still ends the search and leaves the display alone.
    // With no own entry and a global one named "count" without alias, the field shows "count".
    const VariableEntry* entry = pickedEntry(store, PickerRow{type, index, {}, {}, true}, nodeId);
    if (!entry)
        entry = pickedEntry(store, PickerRow{type, index, {}, {}, false}, nodeId);
    if (entry && !entry->name.isEmpty())
        display->setText(entry->alias.isEmpty() ? entry->name : entry->alias);
}

// A later call replaces the earlier opener; an empty function puts the state back to "not
// installed".
void setNodeVariableManagerOpener(NodeVariableManagerOpener opener)
{
    managerOpener() = std::move(opener);
}

void manageNodeVariables(PageContext& context, bool modal, std::function<void(int result)> finished, bool ownTitle)
{
    const auto node = attachedNode(context, QStringLiteral("未关联节点，无法管理变量"));
    if (!node)
        return;
    // The missing opener is only logged, whereas a missing node has already been reported to the
    // user in a box.
    if (!managerOpener()) {
        spdlog::warn("节点变量管理界面未安装");
        return;
    }
    NodeVariableManagerRequest request;
    request.parent = context.dialogParent();
    // The request shares ownership of the dialogs, so a modeless manager can keep using them after
    // this call ends.
    request.dialogs = context.sharedDialogs();
    request.nodeId = node->first;
    if (!ownTitle)
        request.title = QStringLiteral("节点变量管理 - %1").arg(node->second);
    request.modal = modal;
    request.finished = std::move(finished);
    managerOpener()(request);
}
