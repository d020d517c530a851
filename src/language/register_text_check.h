#pragma once

#include <QString>
#include <QStringList>

class TypedVariableManager;

// The register operands typed into the parameter pages ("G5", "Pa10", a
// whole-number constant): their normal form and the check of one field's
// text against the variable store.

// One letter upper case, of two the first upper and the second lower case
// (g -> G, pA -> Pa, AI -> Ai).
QString normalRegisterLetters(const QString& letters);
// The normal form of a register text "g5" -> "G5" (digits as typed); a text
// that is no register comes back trimmed and otherwise unchanged.
QString normalRegisterText(const QString& text);

// True when the text is acceptable as typed: empty, a whole-number constant
// or an existing variable (global, or local to nodeId) of an allowed type.
// On false, errorText says why; mayCreate is true when the register is well
// formed, allowed, not owned by a device and missing, so the caller may offer
// to create it. registerType/registerIndex carry what was read (empty, -1
// for a constant). deviceOwned (optional) marks a missing Pa, Ao, Ai, Pe or
// Se register, which only the device configuration creates.
bool validateLogicRegisterText(const QString& text, const QStringList& allowedTypes, TypedVariableManager* store,
                               const QString& nodeId, QString* errorText, bool* mayCreate, QString* registerType,
                               int* registerIndex, bool* deviceOwned = nullptr);
