#pragma once

#include <QString>

#include <memory>
#include <optional>

#include "language/checked_project.h"
#include "language/instruction_line_checker_context.h"

class ResourceManager;
class TypedVariableManager;

// Decides whether one line of a node's program is a well-formed instruction
// line and whether the names, registers and targets it mentions exist.
//
// The checker only reads: the line's node (its tables and program text), the
// project's scene (nodes and edges), the typed variable store and the device
// registry. It returns an empty string for a valid line and otherwise the
// message of the first failing check; the families that gather every finding
// of a line report them together. It reads the scene's nodes and edges
// once, on the first line that needs them: a checker serves one pass over
// the programs (a compile run, or a single line) and a new one is made after
// the scene has changed.
class InstructionLineChecker {
public:
    // Reads the process-wide variable store and device registry; the scene
    // is the open project's (null while none is open).
    explicit InstructionLineChecker(std::shared_ptr<const linecheck::CheckedProject> scene = nullptr);

    void setScene(std::shared_ptr<const linecheck::CheckedProject> scene)
    {
        m_scene = std::move(scene);
        m_sceneIndex.reset();
    }
    // Null means "no store": no text is a flag alias and every register
    // counts as present.
    void setVariableStore(TypedVariableManager* store) { m_store = store; }
    // Null means "no registry": no sensor is known.
    void setResourceManager(ResourceManager* registry) { m_registry = registry; }

    std::shared_ptr<const linecheck::CheckedProject> scene() const { return m_scene; }
    TypedVariableManager* variableStore() const { return m_store; }
    ResourceManager* resourceManager() const { return m_registry; }

    // The program of `node` as the caller checks it, and its lines as
    // splitProgramLines gives them: the checks of the node's lines read the
    // program from here, not from what the node stores (an open editor may
    // show a newer text), and do not split it again.
    void useProgramLines(const linecheck::CheckedNodePtr& node, const QString& program,
                         const QStringList& lines) const;

    // The check of one line; `node` may be null.
    QString validateInstructionFormat(const QString& line, const linecheck::CheckedNodePtr& node) const;
    // The same over the line as it was read once (a compile reads each line
    // of a program once for the checker and the encoder).
    QString check(const ParsedLine& line, const linecheck::CheckedNodePtr& node) const;

private:
    // The chain of families over a line without its note.
    QString checkCode(const ParsedLine& line, const linecheck::CheckedNodePtr& node) const;

    std::shared_ptr<const linecheck::CheckedProject> m_scene;
    // The scene's nodes and edges, read on the first line that needs them.
    mutable std::optional<linecheck::SceneIndex> m_sceneIndex;
    // The program of the node checked last, its lines and frames.
    mutable linecheck::ProgramIndex m_programIndex;
    // The decimal text of the node id checked last.
    mutable std::optional<quint32> m_id;
    mutable QString m_idText;
    TypedVariableManager* m_store = nullptr;
    ResourceManager* m_registry = nullptr;
};
