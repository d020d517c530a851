#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "instruction_editor/variable_picker_dialog.h"

class PageContext;
class QObject;
class QLineEdit;
class QWidget;
class UserDialogs;

// The variable pickers and the node variable manager as the parameter pages
// open them: the checks before opening (node attached, node alive, variable
// store), the node's title in the prompt and the run through the editor's
// dialogs, modal or as a window of its own.

struct PagePickerChoice {
    bool hasVariable = false;  // a variable row was chosen
    PickerRow row;
    bool constant = false;     // a constant was typed on the second tab
    QString text;              // register text or constant; empty: nothing chosen
    QString nodeId;            // the node the picker listed for
};

using PagePickerChosen = std::function<void(const PagePickerChoice&)>;

// Opens a picker whose prompt may carry %1 for the node's title. prepare
// runs on the built dialog before it is shown (preselection). `chosen` runs
// once the user accepts a choice: not when a warning refused the opening,
// the user cancelled, nothing was chosen, or the constant typed fails the
// options' rule (shown in the "输入错误" box). A modal picker answers before
// this returns; any other is a window of its own that this leaves open.
// Such a window writes only while `target` (the page or field it fills)
// lives, and closes, writing nothing, once the target goes.
void openPagePicker(PageContext& context, VariablePickerOptions options, QObject* target,
                    const std::function<void(VariablePickerDialog&)>& prepare, PagePickerChosen chosen);

// Shows a chosen variable in a display field: its alias (or name) and the
// tool tip, looked up in the chosen row's own scope. A variable that is gone
// leaves the field as it was.
void showPickedVariable(QLineEdit* display, const PickerRow& row, const QString& nodeId);
// Only the tool tip; the entry, or null when it is gone (the tip stays).
const VariableEntry* setPickedToolTip(QLineEdit* field, const PickerRow& row, const QString& nodeId);

// After the variable manager: a register display shows the variable's
// current alias or name (the node's own variable first, then the global
// one). Index 0, a missing variable or one without a name leave it.
void refreshRegisterDisplay(QLineEdit* display, const QString& type, int index, const QString& nodeId);

// The node variable manager lives in a higher layer; the application
// installs the opener, which opens it for the node through the request's
// dialogs: modally, calling `finished` with its result before returning, or
// as a window of its own, parented to `parent`, calling `finished` once the
// user closes it.
struct NodeVariableManagerRequest {
    QWidget* parent = nullptr;
    std::shared_ptr<UserDialogs> dialogs;
    QString nodeId;
    QString title;  // empty: the title the manager gives itself for the node
    bool modal = true;
    std::function<void(int result)> finished;
};
using NodeVariableManagerOpener = std::function<void(const NodeVariableManagerRequest&)>;
void setNodeVariableManagerOpener(NodeVariableManagerOpener opener);

// Opens the manager on the page's node, titled "节点变量管理 - <title>"
// unless `ownTitle` leaves it the title the manager gives the node;
// `finished` gets its result. Nothing opens, and `finished` is not called,
// when a warning refused the opening or no manager is installed.
void manageNodeVariables(PageContext& context, bool modal, std::function<void(int result)> finished,
                         bool ownTitle = false);
