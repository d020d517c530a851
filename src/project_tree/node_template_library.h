#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The node templates one library window works on: the built-in ones, the
// user's from the user template file, and what New and Import add. Plain
// data and rules; the dialog shows them.
class NodeTemplateLibrary {
public:
    static constexpr const char* kMyTemplates = "我的模板";
    // The key under which a template keeps the node it makes, in the user
    // template file, in exports and in the built-in templates.
    static constexpr const char* kNodeObjectKey = "nodeSpec";
    // The key some versions wrote instead. An entry that has only this one is
    // read under kNodeObjectKey (and saved so); where an entry has both,
    // kNodeObjectKey holds and the entry keeps both, as it came.
    static constexpr const char* kFormerNodeObjectKey = "node";

    // What reading the user file found.
    enum class LoadOutcome {
        Missing,      // no file yet
        Loaded,       // read (possibly with nothing in it)
        KeptAside,    // unreadable in whole (moved aside, nothing loaded) or in part
                      // (the readable templates loaded, the file copied aside)
        Protected,    // unreadable and could not be kept aside: never overwritten
    };

    // Starts empty; the window adds the built-in templates first.
    NodeTemplateLibrary() = default;
    // Appends the six built-in templates.
    void addBuiltinTemplates();

    const QList<QJsonObject>& templates() const { return m_templates; }
    int size() const { return int(m_templates.size()); }
    const QJsonObject& at(int index) const { return m_templates.at(index); }
    bool isValidIndex(int index) const { return index >= 0 && index < m_templates.size(); }
    static bool isBuiltin(const QJsonObject& entry);

    // The user file; it is written only while it may be (see LoadOutcome).
    LoadOutcome loadUserFile(const QString& path);
    QString keptAsidePath() const { return m_keptAside; }
    bool mayWriteUserFile() const { return m_mayWrite; }
    // Every template that is not built-in, as one indented array; false
    // with the reason (Chinese, also logged) and the old file unchanged on
    // failure.
    bool saveUserFile(const QString& path, QString* error) const;

    // Checks a template from outside (the user file or an import) and
    // bounds what would be unsafe to build: nullopt with the reason when it
    // cannot be a template.
    static std::optional<QJsonObject> sanitized(const QJsonObject& entry, QString* why);

    // The import step for one object: a user template with an id and a
    // category; false (nothing added) when the object is no template.
    bool importObject(QJsonObject entry);
    // A copy of the template at `index` (or the skeleton for -1) as a new
    // user template, appended; its index.
    int addCopyOf(int index);
    // Removes a user template; built-in ones stay (false).
    bool remove(int index);
    // The node object to insert, carrying "__templateName".
    QJsonObject nodeObjectToInsert(int index) const;

    // Filtering as the browser shows it.
    int countInCategory(const QString& category) const;
    int userTemplateCount() const;
    QList<int> filtered(const QString& category, const QString& searchText) const;

    // Per-user folder (created) and file of the user templates.
    static QString userTemplatesFilePath();

private:
    QList<QJsonObject> m_templates;
    QString m_keptAside;
    bool m_mayWrite = true;
};
