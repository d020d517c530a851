/*
 * Keeps one process-wide list of parameter modules, seeded with a built-in press module, and
 * converts it to and from JSON. Deserializing starts from the freshly seeded list and merges the
 * saved modules in by id, so edits to the built-in module survive a round trip. The binding
 * functions turn one register text into consecutive registers for the rows below it, then move
 * variable aliases onto those registers. They emit no modulesChanged, and neither do writes
 * through a pointer from findById or findByName.
 */
#include "project/parameter_library.h"

#include "variables/typed_variable_manager.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <QStandardPaths>

#include <optional>

namespace {

ParameterDef row(const char* name, ParameterType type, const char* defaultValue = "",
                 const char* range = "", const char* desc = "")
{
    ParameterDef def;
    def.name = QString::fromUtf8(name);
    def.type = type;
    def.defaultValue = QString::fromUtf8(defaultValue);
    def.range = QString::fromUtf8(range);
    def.desc = QString::fromUtf8(desc);
    return def;
}

// Row order matters: the index register selector is row 2, and the String rows 3 to 9 after it are
// the ones isBoundValueRow accepts. The selector's name must equal the one compared in
// parameter_module.cpp, or those rows no longer count as bound.
ParameterModule slowPressModule()
{
    ParameterModule module;
    module.id = QString::fromLatin1(ParameterLibrary::kBuiltinSlowPressId);
    module.name = QStringLiteral("慢压指令");
    module.category = QStringLiteral("伺服压机");
    module.description = QStringLiteral("伺服压机专用指令模块");
    module.isBuiltin = true;
    module.params = {
        row("轴号", ParameterType::Int, "1", "", "选择运动轴，范围在1-4"),
        row("方向", ParameterType::Enum, "正向", "正向,负向", "选择运动方向"),
        row("索引寄存器选择", ParameterType::String),
        row("调整压力", ParameterType::String),
        row("提前减速值", ParameterType::String),
        row("提前减速速度", ParameterType::String),
        row("压力提前停止值", ParameterType::String),
        row("补偿速度", ParameterType::String),
        row("补偿位移", ParameterType::String),
        row("目标值", ParameterType::String),
    };
    return module;
}

// The first register of a binding: letters (upper-cased) and a number, 0
// where the digits do not fit an int.
struct RegisterStart {
    QString prefix;
    int number = 0;
};

// Surrounding blanks are dropped and leading zeros are lost: " d007 " gives prefix D and number 7.
// Text lacking either part, such as "W" or "10", gives nullopt.
std::optional<RegisterStart> registerStart(const QString& registerText)
{
    static const QRegularExpression registerPattern(QStringLiteral("^([A-Za-z]+)(\\d+)$"));
    const QRegularExpressionMatch match = registerPattern.match(registerText.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    bool fits = false;
    const int number = match.captured(2).toInt(&fits);
    return RegisterStart{match.captured(1).toUpper(), fits ? number : 0};
}

} // namespace

ParameterLibrary::ParameterLibrary() = default;

// The first call builds and seeds the library; later calls return the same pointer, which is not
// deleted here.
ParameterLibrary* ParameterLibrary::getInstance()
{
    static ParameterLibrary* instance = [] {
        auto* library = new ParameterLibrary();
        library->seedBuiltins();
        emit library->modulesChanged();
        return library;
    }();
    return instance;
}

void ParameterLibrary::seedBuiltins()
{
    m_modules.append(slowPressModule());
}

// Clears before seeding because seedBuiltins appends without looking for an existing copy. It
// emits nothing, so callers can finish filling the list and signal once.
void ParameterLibrary::reset()
{
    m_modules.clear();
    seedBuiltins();
}

QJsonObject ParameterLibrary::serialize() const
{
    QJsonArray modules;
    for (const ParameterModule& module : m_modules)
        modules.append(module.toJson());
    QJsonObject json;
    json.insert(QStringLiteral("modules"), modules);
    return json;
}

void ParameterLibrary::deserialize(const QJsonObject& json)
{
    reset();
    const QJsonValue modules = json.value(QStringLiteral("modules"));
    if (modules.isArray()) {
        for (const QJsonValue& value : modules.toArray()) {
            const ParameterModule read = ParameterModule::fromJson(value.toObject());
            // The search also sees modules appended earlier in this loop, so of two entries with
            // one id the later contents win. isBuiltin is left alone, which keeps a merged
            // built-in module protected from removeModule.
            if (ParameterModule* existing = findById(read.id)) {
                existing->name = read.name;
                existing->category = read.category;
                existing->description = read.description;
                existing->params = read.params;
            } else {
                m_modules.append(read);
            }
        }
    }
    emit modulesChanged();
}

bool ParameterLibrary::load()
{
    reset();
    emit modulesChanged();
    return true;
}

ParameterModule* ParameterLibrary::findByName(const QString& name)
{
    for (ParameterModule& module : m_modules) {
        if (module.name == name)
            return &module;
    }
    return nullptr;
}

// The pointer leads into the library's own list, so don't hold it across calls that add, remove or
// reset modules.
ParameterModule* ParameterLibrary::findById(const QString& id)
{
    for (ParameterModule& module : m_modules) {
        if (module.id == id)
            return &module;
    }
    return nullptr;
}

bool ParameterLibrary::removeModule(const QString& id)
{
    for (int i = 0; i < m_modules.size(); ++i) {
        if (m_modules.at(i).id != id)
            continue;
        if (m_modules.at(i).isBuiltin)
            return false;
        m_modules.removeAt(i);
        emit modulesChanged();
        return true;
    }
    return false;
}

bool ParameterLibrary::bindFollowingRows(ParameterModule& module, int row, const QString& registerText)
{
    // Parsed before any row is written, so a bad text changes nothing. With row 2 and "w10" on the
    // built-in module, row 3 gets W10 and row 9 gets W16; row 2 itself is not written.
    const std::optional<RegisterStart> first = registerStart(registerText);
    if (row < 0 || row >= module.params.size() || !first)
        return false;
    // Counted in 64 bits: a start near the int's limit goes on past it
    // rather than wrapping round to negative numbers.
    for (int r = row + 1; r < module.params.size(); ++r)
        module.params[r].defaultValue = QStringLiteral("%1%2").arg(first->prefix).arg(qint64(first->number) + (r - row - 1));
    return true;
}

// False does not prove that the rows are unchanged: their defaults are rewritten first, and the
// result tells only whether a setAliasByName call returned true. Without a table for the prefix,
// the rows still get their registers but no alias is touched.
bool ParameterLibrary::syncBoundRegisterBindings(ParameterModule* module, int row, const QString& registerText)
{
    if (!module || !bindFollowingRows(*module, row, registerText))
        return false;
    TypedVariableManager* store = TypedVariableManager::getInstance();
    TypedVariableTable* table = store ? store->getTable(registerStart(registerText)->prefix) : nullptr;
    bool changed = false;
    for (int r = row + 1; r < module->params.size(); ++r) {
        const ParameterDef& def = module->params.at(r);
        const QString alias = def.name.trimmed();
        if (!table || alias.isEmpty())
            continue;
        const QString& registerName = def.defaultValue;
        // The alias is cleared at its present holder before the row's register receives it; a
        // holder that already is that register is left as it is.
        if (VariableEntry* holder = store->findVariableByAlias(alias); holder && holder->name != registerName) {
            if (TypedVariableTable* holderTable = store->getTable(holder->name.left(1))) {
                if (holderTable->setAliasByName(holder->name, QString()))
                    changed = true;
            }
        }
        if (table->setAliasByName(registerName, alias))
            changed = true;
    }
    return changed;
}

QString ParameterLibrary::addModule(const ParameterModule&)
{
    return QString();
}

QString ParameterLibrary::duplicateModule(const QString&)
{
    return QString();
}

bool ParameterLibrary::save() const
{
    return true;
}

// The folder is a sibling of the application's own data folder, or a hidden one in the home
// directory when Qt reports no data location. Asking for the path also creates the folder.
QString ParameterLibrary::configFilePath()
{
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString folder = appData.isEmpty() ? QDir::homePath() + QStringLiteral("/.orvanta")
                                             : QFileInfo(appData).path() + QStringLiteral("/orvanta");
    QDir().mkpath(folder);
    return folder + QStringLiteral("/parameter_modules.json");
}
