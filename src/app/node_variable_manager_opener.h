#pragma once

// The "⚙️ 管理变量" entries of the instruction pages open the node variable
// manager through the opener installed here.
void installNodeVariableManagerOpener();
