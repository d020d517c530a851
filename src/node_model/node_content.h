#pragma once

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QScopedValueRollback>
#include <QString>
#include <QStringList>

#include <rapidjson/document.h>

#include <array>
#include <cstdint>
#include <functional>

// An annotation of a range of program lines (0-based, inclusive).
struct ProgramAnnotation {
    QString id;        // a UUID as text, without braces
    QString content;
    int startLine = 0;
    int endLine = 0;
    QColor color;

    bool operator==(const ProgramAnnotation& other) const
    {
        return id == other.id && content == other.content && startLine == other.startLine
            && endLine == other.endLine && color == other.color;
    }
};

// The colours handed out to new annotations, in order.
extern const std::array<QColor, 8> kAnnotationPalette;

// A node wired to one of this node's sockets, as the connected-objects
// rebuild needs it.
struct ConnectedNode {
    QString title;
    uint32_t socketId = 0;                 // id of *this* node's socket
    QMap<QString, QString> states;         // name -> description
    QMap<QString, QString> actions;        // name -> description
};

// What one node holds: properties, ordered states with their mutual
// exclusions, actions, trigger flags, objects seen through connections,
// socket counts, program text and annotations, and the node's "Content"
// JSON object. Plain data and rules, so the encoder, the checker, the dump
// mode and tests can use a node's content without any widget.
class NodeContent {
public:
    // Called after every mutator that changed what the content saves (not
    // for a call that leaves it as it was, nor while fromJson reads a file:
    // a load is no edit). The owning node installs it to tell its scene.
    using ChangeHook = std::function<void()>;
    // A copy of a content does not take the hook: it belongs to one node.
    void setChangeHook(ChangeHook hook) { m_changeHook.call = std::move(hook); }
    // While one lives the content does not call its hook: for an owner that
    // reports its own change of the content to the same listener.
    class Silence {
    public:
        explicit Silence(NodeContent& content) : m_rollback(content.m_silent, true) {}

    private:
        QScopedValueRollback<bool> m_rollback;
    };

    using PropertyMap = QMap<QString, QPair<QString, QString>>;  // name -> (value, type)
    using ObjectMap = QMap<QString, QPair<QString, QString>>;    // name -> (type, description)
    using StateList = QList<QPair<QString, QString>>;            // (name, description)

    // Title and description of the object.
    QString objectTitle() const { return m_objectTitle; }
    void setObjectTitle(const QString& title) { assign(m_objectTitle, title); }
    QString description() const { return m_description; }
    void setDescription(const QString& text) { assign(m_description, text); }

    // Properties.
    PropertyMap getProperties() const { return m_properties; }
    void addProperty(const QString& name, const QString& value, const QString& type);
    void removeProperty(const QString& name);

    // States, in the order in which they were added.
    QMap<QString, QString> getStates() const { return m_states; }
    StateList getStatesInOrder() const;
    void addState(const QString& name, const QString& description);
    void removeState(const QString& name);
    QMap<QString, QStringList> getStateMutex() const { return m_stateMutex; }
    // Only for an existing state; returns whether the list was stored.
    bool setStateMutex(const QString& state, const QStringList& mutex);
    // No state has exclusions any more (for a rebuild of all of them).
    void clearStateMutex();

    // Gives a state another name and description where it stands: its place
    // in the order, its trigger flag and its exclusion list go with it, and
    // the other states' exclusion lists name it by the new name. False (and
    // nothing changed) when `from` is no state or `to` is another one.
    bool renameState(const QString& from, const QString& to, const QString& description);

    // Actions; square brackets are removed from a description.
    QMap<QString, QString> getActions() const { return m_actions; }
    void addAction(const QString& name, const QString& description);
    void removeAction(const QString& name);
    // The action under another name with its trigger flags; false as for
    // renameState.
    bool renameAction(const QString& from, const QString& to, const QString& description);

    // Objects seen through the connected nodes.
    ObjectMap getObjects() const { return m_objects; }
    void addObject(const QString& name, const QString& type, const QString& description);
    void removeObject(const QString& name);
    // Replaces all objects by those of the nodes wired to the input and
    // output sockets (inputs first, later entries win).
    void rebuildObjects(const QList<ConnectedNode>& inputs, const QList<ConnectedNode>& outputs);
    // The names of a wired node's objects: the node's own ("节点::" + its
    // title) and one per state (title + "::状态::" + the state's name).
    static QString nodeObjectName(const QString& title);
    static QString stateObjectName(const QString& title, const QString& state);
    // The title in the name of a node's own object; empty for other names.
    static QString titleOfNodeObject(const QString& name);

    // Trigger flags, for any name.
    QMap<QString, bool> getStateTriggered() const { return m_stateTriggered; }
    QMap<QString, bool> getActionTriggered() const { return m_actionTriggered; }
    QMap<QString, bool> getActionPriorityTriggered() const { return m_actionPriorityTriggered; }
    bool isStateTriggered(const QString& name) const { return m_stateTriggered.value(name, false); }
    bool isActionTriggered(const QString& name) const { return m_actionTriggered.value(name, false); }
    bool isActionPriorityTriggered(const QString& name) const
    {
        return m_actionPriorityTriggered.value(name, false);
    }
    void setStateTriggered(const QString& name, bool triggered);
    void setActionTriggered(const QString& name, bool triggered);
    void setActionPriorityTriggered(const QString& name, bool triggered);
    void clearAllTriggers();

    // Configured socket counts (the two fixed inputs not counted); a
    // negative count is stored as 0.
    int getInputSocketCount() const { return m_inputSocketCount; }
    int getOutputSocketCount() const { return m_outputSocketCount; }
    void setInputSocketCount(int count) { assign(m_inputSocketCount, count < 0 ? 0 : count); }
    void setOutputSocketCount(int count) { assign(m_outputSocketCount, count < 0 ? 0 : count); }

    bool editingFlag() const { return m_editingFlag; }
    void setEditingFlag(bool flag) { assign(m_editingFlag, flag); }
    int getNodeId() const { return m_nodeId; }
    void setNodeId(int id);

    // Program text: whatever is set passes the program migration, when one
    // is installed (the legacy chain, which needs the instruction grammar
    // of a higher layer; QDMNodeContentWidget::installAsNodeContent
    // installs it).
    QString programCode() const { return m_programCode; }
    void setProgramCode(const QString& text);
    using ProgramMigration = std::function<QString(const QString&)>;
    static void setProgramMigration(ProgramMigration migration);
    // Stores the text as it is (for text that is already current).
    void setProgramCodeVerbatim(const QString& text) { assign(m_programCode, text); }

    // Annotations, in their stored order (the editor keeps them ordered by
    // first line, then the longer range first).
    const QList<ProgramAnnotation>& annotations() const { return m_annotations; }
    void setAnnotations(const QList<ProgramAnnotation>& annotations);
    int annotationColorIndex() const { return m_annotationColorIndex; }
    void setAnnotationColorIndex(int index) { m_annotationColorIndex = index; }

    // 0-based indices of the program lines the last compile found faulty
    // (not saved with the project; every compile sets them anew).
    QList<int> errorLines() const { return m_errorLines; }
    void setErrorLines(const QList<int>& lines) { m_errorLines = lines; }
    void clearErrorLines() { m_errorLines.clear(); }

    // Caches of the node's encoding panes, kept across refreshes: trimmed
    // program line -> numeric code, and trimmed numeric line -> record.
    // They depend on the node's states, actions and connections, so they
    // belong to one node; they are never saved.
    QHash<QString, QString>& encodingCache() { return m_encodingCache; }
    QHash<QString, QByteArray>& recordCache() { return m_recordCache; }

    // The node's "Content" object.
    rapidjson::Document toJson() const;
    // Reads a "Content" object. Members that are missing or of another type
    // leave what the content holds; properties, states, actions, objects and
    // annotations are replaced. Never fails. What it could not take as it
    // stands (a member of another type, an entry dropped or merged, a value
    // brought into range) is appended to `repairs`, when given, one line
    // each in the user's words, naming the member or entry; a missing
    // member is no repair.
    void fromJson(const rapidjson::Value& content, QStringList* repairs = nullptr);

private:
    // Stores the value and tells the hook when it differs from the old one.
    template <typename T>
    void assign(T& member, const T& value)
    {
        if (member == value)
            return;
        member = value;
        changed();
    }
    void changed() const;
    void setTrigger(QMap<QString, bool>& flags, const QString& name, bool triggered);

    struct HookSlot {
        ChangeHook call;
        HookSlot() = default;
        HookSlot(const HookSlot&) {}
        HookSlot& operator=(const HookSlot&) { return *this; }
    };
    HookSlot m_changeHook;
    bool m_silent = false;   // a Silence lives, or fromJson is reading
    QString m_objectTitle;
    QString m_description;
    bool m_editingFlag = false;
    QMap<QString, bool> m_stateTriggered;
    QMap<QString, bool> m_actionTriggered;
    QMap<QString, bool> m_actionPriorityTriggered;
    int m_nodeId = 0;
    PropertyMap m_properties;
    QMap<QString, QString> m_states;
    // Exactly the names of m_states, each once, in the order they came.
    QStringList m_stateOrder;
    QMap<QString, QStringList> m_stateMutex;
    QMap<QString, QString> m_actions;
    ObjectMap m_objects;
    QString m_programCode;
    QList<ProgramAnnotation> m_annotations;
    QList<int> m_errorLines;
    int m_annotationColorIndex = 0;
    int m_inputSocketCount = 1;
    int m_outputSocketCount = 1;
    QHash<QString, QString> m_encodingCache;
    QHash<QString, QByteArray> m_recordCache;
};
