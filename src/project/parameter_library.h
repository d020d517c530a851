#pragma once

#include "project/parameter_module.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

// The process-wide store of parameter modules. It always holds the built-in
// module; the others travel in the project file under "parameter_modules".
class ParameterLibrary : public QObject {
    Q_OBJECT

public:
    static ParameterLibrary* getInstance();

    void seedBuiltins();
    QJsonObject serialize() const;
    void deserialize(const QJsonObject& json);
    bool load();

    ParameterModule* findByName(const QString& name);
    ParameterModule* findById(const QString& id);
    bool removeModule(const QString& id);
    bool syncBoundRegisterBindings(ParameterModule* module, int row, const QString& registerText);

    QString addModule(const ParameterModule& module);
    QString duplicateModule(const QString& id);
    bool save() const;
    static QString configFilePath();

    // The modules in library order (copies).
    QList<ParameterModule> getModules() const { return m_modules; }

    static constexpr const char* kBuiltinSlowPressId = "builtin.slow_press";

    // The register half of syncBoundRegisterBindings: every row after `row`
    // gets as default the next register after `registerText` (letters, then
    // digits: w10 gives W10, W11, ... to the rows that follow; digits that do
    // not fit an int start at 0). False, with nothing changed, for a row
    // outside the module or another text. Touches no variable.
    static bool bindFollowingRows(ParameterModule& module, int row, const QString& registerText);

signals:
    void modulesChanged();

private:
    ParameterLibrary();
    void reset();

    QList<ParameterModule> m_modules;
};
