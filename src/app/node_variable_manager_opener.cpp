#include "app/node_variable_manager_opener.h"

#include <memory>

#include "dialogs/user_dialogs.h"
#include "instruction_editor/page_pickers.h"
#include "variable_dialogs/typed_variable_dialog.h"

void installNodeVariableManagerOpener()
{
    setNodeVariableManagerOpener([](QWidget* parent, UserDialogs& dialogs, const QString& nodeId, const QString& title) {
        TypedVariableDialog manager(TypedVariableDialog::NodeMode, parent);
        // The manager's own questions go through the editor's seam, which
        // outlives this modal run.
        manager.setUserDialogs(std::shared_ptr<UserDialogs>(&dialogs, [](UserDialogs*) {}));
        manager.setCurrentNode(nodeId);
        manager.setWindowTitle(title);
        return dialogs.exec(manager);
    });
}
