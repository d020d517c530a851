/*
 * Maps a raw device value to a named state by testing it against an ordered list of state
 * definitions, and converts that list to and from JSON. A state's name is its key: matching, the
 * default state and the mutual exclusions refer to states by name, and lookups take the first
 * state that bears it. Exclusions are stored as a list of names on both partners, so the methods
 * that edit them update the other side as well. Loading stores what it finds without checking
 * names, and validation reports problems separately. The presets at the end are built through the
 * same add and default calls that other code uses.
 */
#include "resources/state_config.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QMetaType>

#include <spdlog/spdlog.h>

#include <algorithm>

namespace {

// Both tables are indexed by the numeric value of their enum, so the order here must follow the
// enumerators. The texts are also what gets saved: changing one makes files that hold the old text
// load as the fallback, DISCRETE or EQUAL.
const char* const kTypeNames[] = {"DISCRETE", "ANALOG_COMPARE", "CUSTOM"};
const char* const kConditionNames[] = {"EQUAL",         "NOT_EQUAL", "GREATER",    "GREATER_EQUAL",
                                       "LESS",          "LESS_EQUAL", "IN_RANGE", "OUT_OF_RANGE"};
// Must equal the number of entries in kConditionNames, since it bounds the index checks and the
// search loop.
constexpr int kConditionCount = 8;

bool convertsTo(const QVariant& value, QMetaType target)
{
    return value.isValid() && QMetaType::canConvert(value.metaType(), target);
}

bool convertsToDouble(const QVariant& value)
{
    return convertsTo(value, QMetaType::fromType<double>());
}

// An empty {} for value, low or high becomes an invalid QVariant, which marks that operand as
// absent. The enabled flag and the exclusions keep the defaults of StateDefinition.
StateDefinition makeState(const char* name, const char* description, StateCondition condition,
                          const QVariant& value, const QVariant& low, const QVariant& high,
                          const char* color, int priority)
{
    StateDefinition state;
    state.name = QString::fromUtf8(name);
    state.description = QString::fromUtf8(description);
    state.condition = condition;
    state.value = value;
    state.rangeMin = low;
    state.rangeMax = high;
    state.color = QString::fromUtf8(color);
    state.priority = priority;
    return state;
}

StateConfig makePreset(StateConfigType type, const QList<StateDefinition>& states,
                       const char* defaultState)
{
    StateConfig config(type);
    for (const StateDefinition& state : states)
        config.addState(state);
    // Has to come after the states are added, because setDefaultState refuses a name it cannot
    // find.
    config.setDefaultState(QString::fromUtf8(defaultState));
    return config;
}

void removeAll(QStringList& list, const QString& name)
{
    list.removeAll(name);
}

} // namespace

// ---------------------------------------------------------------------------
// StateDefinition

bool StateDefinition::matches(const QVariant& deviceValue) const
{
    // An invalid device value matches nothing, not even NOT_EQUAL.
    if (!enabled || !deviceValue.isValid())
        return false;
    const int code = static_cast<int>(condition);
    if (code < 0 || code >= kConditionCount)
        return false;

    switch (condition) {
    case EQUAL:
        // QVariant compares numeric types by value, so a 1.0 loaded from JSON still equals a
        // device's int 1. A state without a value matches nothing here.
        return value.isValid() && deviceValue == value;
    case NOT_EQUAL:
        // Without a stored value the state matches every valid device value.
        return !(value.isValid() && deviceValue == value);
    case GREATER:
    case GREATER_EQUAL:
    case LESS:
    case LESS_EQUAL: {
        if (!convertsToDouble(deviceValue) || !convertsToDouble(value))
            return false;
        const double x = deviceValue.toDouble();
        const double v = value.toDouble();
        if (condition == GREATER)
            return x > v;
        if (condition == GREATER_EQUAL)
            return x >= v;
        if (condition == LESS)
            return x < v;
        return x <= v;
    }
    case IN_RANGE:
    case OUT_OF_RANGE: {
        // Both limits are required, also for OUT_OF_RANGE: a state with only one limit never
        // matches.
        if (!convertsToDouble(deviceValue) || !convertsToDouble(rangeMin) || !convertsToDouble(rangeMax))
            return false;
        const double x = deviceValue.toDouble();
        const double lo = rangeMin.toDouble();
        const double hi = rangeMax.toDouble();
        // Both ends belong to the range: with limits 15 and 30, 15.0 and 30.0 are inside, and
        // OUT_OF_RANGE starts strictly beyond them.
        if (condition == IN_RANGE)
            return lo <= x && x <= hi;
        return x < lo || x > hi;
    }
    }
    return false;
}

QJsonObject StateDefinition::toJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("name"), name);
    json.insert(QStringLiteral("description"), description);
    json.insert(QStringLiteral("color"), color);
    json.insert(QStringLiteral("priority"), priority);
    json.insert(QStringLiteral("enabled"), enabled);
    json.insert(QStringLiteral("condition"), StateConfig::conditionToString(condition));

    // The value keeps its kind (text, boolean, number) across a save and load.
    if (value.isValid()) {
        // Text and booleans must be tested before the double conversion, which accepts them too:
        // otherwise true would be saved as 1 and "RUNNING" as 0. A value that fits none of the
        // kinds is left out of the object.
        const int id = value.metaType().id();
        if (id == QMetaType::QString)
            json.insert(QStringLiteral("value"), value.toString());
        else if (id == QMetaType::Bool)
            json.insert(QStringLiteral("value"), value.toBool());
        else if (convertsToDouble(value))
            json.insert(QStringLiteral("value"), value.toDouble());
        else if (convertsTo(value, QMetaType::fromType<int>()))
            json.insert(QStringLiteral("value"), value.toInt());
    }
    // Each limit is written on its own and only when it reads as a number, so an absent one stays
    // absent after a load instead of turning into 0.
    if (convertsToDouble(rangeMin))
        json.insert(QStringLiteral("rangeMin"), rangeMin.toDouble());
    if (convertsToDouble(rangeMax))
        json.insert(QStringLiteral("rangeMax"), rangeMax.toDouble());
    if (!mutexWith.isEmpty())
        json.insert(QStringLiteral("mutexWith"), QJsonArray::fromStringList(mutexWith));
    return json;
}

// The value and the two limits are overwritten only when their keys are present, while the other
// fields are always set. Call it on a fresh StateDefinition, as StateConfig::fromJson does, or old
// operands survive.
void StateDefinition::fromJson(const QJsonObject& json)
{
    name = json.value(QStringLiteral("name")).toString();
    description = json.value(QStringLiteral("description")).toString();
    const QJsonValue colorValue = json.value(QStringLiteral("color"));
    color = colorValue.isString() ? colorValue.toString() : QStringLiteral("#FFFFFF");
    // A number that is not whole falls back as well: 2.5 gives priority 0.
    priority = json.value(QStringLiteral("priority")).toInt(0);
    const QJsonValue enabledValue = json.value(QStringLiteral("enabled"));
    enabled = enabledValue.isBool() ? enabledValue.toBool() : true;
    condition = StateConfig::stringToCondition(json.value(QStringLiteral("condition")).toString());

    if (json.contains(QStringLiteral("value"))) {
        const QJsonValue v = json.value(QStringLiteral("value"));
        // A null, list or object here leaves the value as it was.
        if (v.isBool())
            value = v.toBool();
        else if (v.isDouble())
            value = v.toDouble();
        else if (v.isString())
            value = v.toString();
    }
    // A limit that is present but not a number becomes 0.0, which is a real limit and not an
    // absent one.
    if (json.contains(QStringLiteral("rangeMin")))
        rangeMin = json.value(QStringLiteral("rangeMin")).toDouble(0.0);
    if (json.contains(QStringLiteral("rangeMax")))
        rangeMax = json.value(QStringLiteral("rangeMax")).toDouble(0.0);

    mutexWith.clear();
    const QJsonValue list = json.value(QStringLiteral("mutexWith"));
    if (list.isArray()) {
        for (const QJsonValue& entry : list.toArray())
            if (entry.isString())
                mutexWith.append(entry.toString());
    }
}

// ---------------------------------------------------------------------------
// StateConfig: conversions

StateConfig::StateConfig(StateConfigType configType) : type(configType) {}

QString StateConfig::typeToString(StateConfigType value)
{
    // The table is indexed only after the code is known to fit; any other code is written as
    // DISCRETE.
    const int code = static_cast<int>(value);
    if (code == ANALOG_COMPARE || code == CUSTOM)
        return QString::fromLatin1(kTypeNames[code]);
    return QString::fromLatin1(kTypeNames[DISCRETE]);
}

StateConfigType StateConfig::stringToType(const QString& text)
{
    // The comparison is exact and case-sensitive, so "custom" ends up as DISCRETE.
    for (int code = 0; code < 3; ++code)
        if (text == QLatin1String(kTypeNames[code]))
            return static_cast<StateConfigType>(code);
    return DISCRETE;
}

QString StateConfig::conditionToString(StateCondition condition)
{
    const int code = static_cast<int>(condition);
    if (code < 0 || code >= kConditionCount)
        return QString::fromLatin1(kConditionNames[EQUAL]);
    return QString::fromLatin1(kConditionNames[code]);
}

// Reverses conditionToString for the eight names. Unknown or missing text gives EQUAL, so a state
// saved without a condition compares for equality.
StateCondition StateConfig::stringToCondition(const QString& text)
{
    for (int code = 0; code < kConditionCount; ++code)
        if (text == QLatin1String(kConditionNames[code]))
            return static_cast<StateCondition>(code);
    return EQUAL;
}

QString StateConfig::getTypeString() const
{
    return typeToString(type);
}

// ---------------------------------------------------------------------------
// StateConfig: queries

QList<StateDefinition> StateConfig::getAllStates() const
{
    return states;
}

int StateConfig::getStateCount() const
{
    return static_cast<int>(states.size());
}

// Names come in stored order, so a position in this list is also the index that moveState takes.
QStringList StateConfig::getStateNames() const
{
    QStringList names;
    for (const StateDefinition& state : states)
        names.append(state.name);
    return names;
}

bool StateConfig::hasState(const QString& name) const
{
    return findStateIndex(name) >= 0;
}

// Returns the first match, or -1. Loaded data can hold duplicates, and then only the first of them
// can be reached by name.
int StateConfig::findStateIndex(const QString& name) const
{
    for (int i = 0; i < states.size(); ++i)
        if (states.at(i).name == name)
            return i;
    return -1;
}

// Returns a copy, so changing it does not touch the configuration. An unknown name gives a
// default-constructed state; hasState tells the two cases apart.
StateDefinition StateConfig::getState(const QString& name) const
{
    const int index = findStateIndex(name);
    return index >= 0 ? states.at(index) : StateDefinition();
}

QStringList StateConfig::getMutexStatesFor(const QString& name) const
{
    const int index = findStateIndex(name);
    return index >= 0 ? states.at(index).mutexWith : QStringList();
}

// Returns the name of the matching state with the highest priority. A disabled configuration
// answers with the default state without looking at the value, and the default, which may be
// empty, also stands in when nothing matches.
QString StateConfig::matchState(const QVariant& value) const
{
    if (!enabled)
        return defaultState;
    // Sort a copy: the stored order is the user's and the encoding's order.
    // Equal priorities keep their stored order.
    QList<StateDefinition> byPriority = states;
    std::stable_sort(byPriority.begin(), byPriority.end(),
                     [](const StateDefinition& a, const StateDefinition& b) { return a.priority > b.priority; });
    for (const StateDefinition& state : byPriority)
        if (state.matches(value))
            return state.name;
    return defaultState;
}

// Goes through the name, so a value that matches nothing yields the definition of the default
// state. If there is no default, or it names no state, the result is a default-constructed
// definition.
StateDefinition StateConfig::matchStateDefinition(const QVariant& value) const
{
    const QString name = matchState(value);
    if (name.isEmpty())
        return StateDefinition();
    return getState(name);
}

// Unlike matchState, this ignores priorities and never falls back to the default: names come in
// stored order, and a disabled configuration gives an empty list.
QStringList StateConfig::matchAllStates(const QVariant& value) const
{
    QStringList names;
    if (!enabled)
        return names;
    for (const StateDefinition& state : states)
        if (state.matches(value))
            names.append(state.name);
    return names;
}

bool StateConfig::validate() const
{
    return getValidationErrors().isEmpty();
}

// Collects all problems instead of stopping at the first, and changes nothing.
QStringList StateConfig::getValidationErrors() const
{
    QStringList errors;
    if (states.isEmpty())
        errors.append(QStringLiteral("至少需要定义一个状态"));
    for (int i = 0; i < states.size(); ++i) {
        const QString& name = states.at(i).name;
        if (name.isEmpty())
            errors.append(QStringLiteral("存在状态名称为空"));
        // Looking only at earlier states and stopping at the first hit gives one line per surplus
        // state: three states named "A" produce two lines.
        for (int j = 0; j < i; ++j) {
            if (states.at(j).name == name) {
                errors.append(QStringLiteral("状态名称重复: %1").arg(name));
                break;
            }
        }
    }
    // An empty default is valid and means that there is none.
    if (!defaultState.isEmpty() && !hasState(defaultState))
        errors.append(QStringLiteral("默认状态 '%1' 不存在").arg(defaultState));
    return errors;
}

QJsonObject StateConfig::toJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("type"), typeToString(type));
    json.insert(QStringLiteral("enabled"), enabled);
    json.insert(QStringLiteral("defaultState"), defaultState);
    QJsonArray list;
    for (const StateDefinition& state : states)
        list.append(state.toJson());
    // The list keeps the stored order, which decides between equal priorities after a load, and is
    // written even when empty.
    json.insert(QStringLiteral("states"), list);
    return json;
}

// ---------------------------------------------------------------------------
// StateConfig: edits

void StateConfig::addState(const StateDefinition& state)
{
    // A known name is replaced in place and keeps its position. The exclusions are stored as
    // given, without touching the partners; addStateWithExclusions takes care of both sides.
    const int index = findStateIndex(state.name);
    if (index >= 0) {
        states[index] = state;
        spdlog::info("状态 '{}' 已更新", state.name.toStdString());
    } else {
        states.append(state);
        spdlog::info("状态 '{}' 已添加", state.name.toStdString());
    }
}

void StateConfig::removeState(const QString& name)
{
    const int index = findStateIndex(name);
    if (index < 0)
        return;
    states.removeAt(index);
    spdlog::info("状态 '{}' 已移除", name.toStdString());
}

// The default goes too, as it would name no state any more. The type and the enabled flag stay.
void StateConfig::clearStates()
{
    states.clear();
    defaultState.clear();
}

void StateConfig::setDefaultState(const QString& name)
{
    // An empty name clears the default. An unknown one is refused with a warning, and the previous
    // default stays.
    if (name.isEmpty() || hasState(name)) {
        defaultState = name;
        return;
    }
    spdlog::warn("尝试设置不存在的默认状态: {}", name.toStdString());
}

void StateConfig::removeMutexRelation(const QString& a, const QString& b)
{
    // Each side is handled by itself, so the call still cleans one state when the other does not
    // exist.
    const int ia = findStateIndex(a);
    if (ia >= 0)
        removeAll(states[ia].mutexWith, b);
    const int ib = findStateIndex(b);
    if (ib >= 0)
        removeAll(states[ib].mutexWith, a);
    spdlog::debug("双向移除互斥关系: {} <-> {}", a.toStdString(), b.toStdString());
}

void StateConfig::clearMutexRelationsForState(const QString& name)
{
    const int index = findStateIndex(name);
    if (index < 0)
        return;
    // The copy is needed because the list is emptied on the next line, yet still tells which
    // partners to update.
    const QStringList taken = states[index].mutexWith;
    states[index].mutexWith.clear();
    for (const QString& other : taken) {
        const int io = findStateIndex(other);
        if (io >= 0)
            removeAll(states[io].mutexWith, name);
    }
    spdlog::debug("清除状态 '{}' 的所有互斥关系", name.toStdString());
}

// Gives a state a new exclusion list and carries only the differences to the partners. If A
// changes from [B, C] to [C, D], B loses A, D gains A and C is not touched. Names without a state
// stay in A's own list and are otherwise skipped.
void StateConfig::syncMutexRelations(const QString& name, const QStringList& mutexList)
{
    const int index = findStateIndex(name);
    if (index < 0) {
        spdlog::warn("syncMutexRelations: 状态 '{}' 不存在", name.toStdString());
        return;
    }
    // The old list must be taken before it is overwritten, since both loops compare against it.
    const QStringList oldList = states[index].mutexWith;
    states[index].mutexWith = mutexList;

    for (const QString& other : oldList) {
        if (mutexList.contains(other))
            continue;
        const int io = findStateIndex(other);
        if (io < 0)
            continue;
        removeAll(states[io].mutexWith, name);
        spdlog::debug("双向移除: {} <-> {}", name.toStdString(), other.toStdString());
    }
    for (const QString& other : mutexList) {
        if (oldList.contains(other))
            continue;
        const int io = findStateIndex(other);
        // The second test prevents double entries, and also covers a state that lists itself.
        if (io < 0 || states[io].mutexWith.contains(name))
            continue;
        states[io].mutexWith.append(name);
        spdlog::debug("双向添加: {} <-> {}", name.toStdString(), other.toStdString());
    }
}

// Returns the message to show, or an empty string when the name can be used. Pass the current name
// as keptName while editing, so that a state may keep its own name. Blanks are trimmed only for
// the emptiness test: " A" and "A" are different names.
QString StateConfig::nameProblem(const QString& name, const QString& keptName) const
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("状态名称不能为空!");
    if (name != keptName && hasState(name))
        return QStringLiteral("状态 '%1' 已存在!").arg(name);
    return QString();
}

void StateConfig::addStateWithExclusions(const StateDefinition& state)
{
    StateDefinition added = state;
    // The state goes in with an empty list so that the sync sees every exclusion as new. With the
    // list already stored, the sync would take the partners for unchanged and not add the name to
    // them.
    added.mutexWith.clear();
    addState(added);
    syncMutexRelations(state.name, state.mutexWith);
}

// Returns false and changes nothing when oldName is unknown. A clash between a new name and
// another state is not tested here; nameProblem answers that beforehand.
bool StateConfig::replaceState(const QString& oldName, const StateDefinition& edited)
{
    const int index = findStateIndex(oldName);
    if (index < 0)
        return false;
    const bool renamed = edited.name != oldName;
    // Must run while the state still bears its old name, by which it is looked up. It also empties
    // the stored list: when A with [B] becomes A2 with [B, C], B drops A, and the sync then adds
    // A2 to both B and C.
    if (renamed)
        clearMutexRelationsForState(oldName);

    // The stored list stands for the exclusions before the edit, so the sync
    // below adds and removes the new name on the other side exactly where
    // the edit changed something.
    StateDefinition replaced = edited;
    replaced.mutexWith = states.at(index).mutexWith;
    states[index] = replaced;
    // The default refers to the state by name and has to follow the rename.
    if (renamed && defaultState == oldName)
        defaultState = edited.name;
    syncMutexRelations(edited.name, edited.mutexWith);
    return true;
}

// The target is the final position: moving 0 to 2 turns [A, B, C] into [B, C, A]. The order
// matters beyond display, since it decides between equal priorities in matchState.
bool StateConfig::moveState(int from, int to)
{
    const int count = getStateCount();
    if (from < 0 || from >= count || to < 0 || to >= count)
        return false;
    states.move(from, to);
    return true;
}

void StateConfig::fromJson(const QJsonObject& json)
{
    type = stringToType(json.value(QStringLiteral("type")).toString());
    const QJsonValue enabledValue = json.value(QStringLiteral("enabled"));
    enabled = enabledValue.isBool() ? enabledValue.toBool() : true;
    // Assigned directly, because setDefaultState would refuse a name whose state has not been read
    // yet.
    defaultState = json.value(QStringLiteral("defaultState")).toString();
    states.clear();
    const QJsonValue list = json.value(QStringLiteral("states"));
    // Without a list the configuration ends up with no states, but with the type, flag and default
    // just read.
    if (!list.isArray())
        return;
    for (const QJsonValue& entry : list.toArray()) {
        if (!entry.isObject())
            continue;
        StateDefinition state;
        state.fromJson(entry.toObject());
        // Appending instead of calling addState keeps duplicates as saved, so that validate can
        // report them, and writes no log line per state.
        states.append(state);
    }
}

// ---------------------------------------------------------------------------
// Presets

StateConfig StateConfig::createBinarySwitch()
{
    return makePreset(DISCRETE,
                      {makeState("关", "开关关闭", EQUAL, false, {}, {}, "#808080", 0),
                       makeState("开", "开关打开", EQUAL, true, {}, {}, "#00FF00", 0)},
                      "关");
}

StateConfig StateConfig::createProximitySwitch()
{
    return makePreset(DISCRETE,
                      {makeState("断", "未检测到物体", EQUAL, false, {}, {}, "#808080", 0),
                       makeState("通", "检测到物体", EQUAL, true, {}, {}, "#00FF00", 0)},
                      "断");
}

StateConfig StateConfig::createTemperatureStates()
{
    // The outer conditions are strict and the range includes its ends, so the states never
    // overlap: 14.9 is 低温, 15.0 and 30.0 are 正常, 30.1 is 高温.
    return makePreset(ANALOG_COMPARE,
                      {makeState("低温", "温度过低", LESS, 15.0, {}, {}, "#0000FF", 10),
                       makeState("正常", "温度正常", IN_RANGE, {}, 15.0, 30.0, "#00FF00", 0),
                       makeState("高温", "温度过高", GREATER, 30.0, {}, {}, "#FF0000", 10)},
                      "正常");
}

StateConfig StateConfig::createPressureStates()
{
    // Split like the temperatures: 1.0 and 5.0 both count as 正常.
    return makePreset(ANALOG_COMPARE,
                      {makeState("低压", "压力过低", LESS, 1.0, {}, {}, "#FFA500", 5),
                       makeState("正常", "压力正常", IN_RANGE, {}, 1.0, 5.0, "#00FF00", 0),
                       makeState("高压", "压力过高", GREATER, 5.0, {}, {}, "#FF0000", 10)},
                      "正常");
}

StateConfig StateConfig::createLevelStates()
{
    // Neighbouring states share their limits, so the priorities decide there: 0 matches 空 (10) and
    // 低 (5) and gives 空, 25 gives 低 (5) over 中 (0), 75 gives 高 (3) over 中, and 100 gives 满 (10)
    // over 高. Equal priorities would leave these cases to the stored order.
    return makePreset(ANALOG_COMPARE,
                      {makeState("空", "液位为空", LESS_EQUAL, 0.0, {}, {}, "#FF0000", 10),
                       makeState("低", "液位偏低", IN_RANGE, {}, 0.0, 25.0, "#FFA500", 5),
                       makeState("中", "液位中等", IN_RANGE, {}, 25.0, 75.0, "#00FF00", 0),
                       makeState("高", "液位偏高", IN_RANGE, {}, 75.0, 100.0, "#FFFF00", 3),
                       makeState("满", "液位已满", GREATER_EQUAL, 100.0, {}, {}, "#FF0000", 10)},
                      "中");
}

StateConfig StateConfig::createMotorStates()
{
    // The device text must match exactly, including case: "running" matches no state and falls
    // back to 停止.
    return makePreset(DISCRETE,
                      {makeState("停止", "电机停止运行", EQUAL, QStringLiteral("STOPPED"), {}, {}, "#808080", 0),
                       makeState("运行", "电机正常运行", EQUAL, QStringLiteral("RUNNING"), {}, {}, "#00FF00", 0),
                       makeState("故障", "电机故障", EQUAL, QStringLiteral("FAULT"), {}, {}, "#FF0000", 10)},
                      "停止");
}
