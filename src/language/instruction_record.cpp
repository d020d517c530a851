#include "language/instruction_record.h"

#include <array>

#include "language/family_clock.h"
#include "language/family_condition.h"
#include "language/family_control.h"
#include "language/family_count.h"
#include "language/family_delay.h"
#include "language/family_encode.h"
#include "language/family_fpga.h"
#include "language/family_frame_loop.h"
#include "language/family_hold.h"
#include "language/family_if.h"
#include "language/family_interpolation.h"
#include "language/family_jump.h"
#include "language/family_logic.h"
#include "language/family_motion.h"
#include "language/family_pipe.h"
#include "language/family_trigger.h"
#include "language/family_wait.h"
#include "language/instruction_line_frame.h"

int InstructionRecord::number(const QString& key, int fallback) const
{
    if (!fields.contains(key))
        return fallback;
    return parseIntOrZero(fields.value(key));
}

const FieldDef* PageSchema::field(const QString& key) const
{
    for (const FieldDef& def : fields)
        if (def.key == key)
            return &def;
    return nullptr;
}

namespace pagefield {

FieldDef text(const char* key, const char* label, const char* def)
{
    FieldDef s;
    s.key = QString::fromUtf8(key);
    s.label = QString::fromUtf8(label);
    s.kind = FieldKind::Text;
    s.defaultValue = QString::fromUtf8(def);
    return s;
}

FieldDef choice(const char* key, const char* label, const QStringList& items, FieldKind kind)
{
    FieldDef s;
    s.key = QString::fromUtf8(key);
    s.label = QString::fromUtf8(label);
    s.kind = kind;
    s.items = items;
    s.defaultValue = items.value(0);
    return s;
}

FieldDef number(const char* key, const char* label, qint64 lo, qint64 hi, qint64 def)
{
    FieldDef s;
    s.key = QString::fromUtf8(key);
    s.label = QString::fromUtf8(label);
    s.kind = FieldKind::Number;
    s.minimum = lo;
    s.maximum = hi;
    s.defaultValue = QString::number(def);
    return s;
}

FieldDef onOff(const char* key, const char* label, bool def)
{
    FieldDef s;
    s.key = QString::fromUtf8(key);
    s.label = QString::fromUtf8(label);
    s.kind = FieldKind::Switch;
    s.defaultValue = def ? QStringLiteral("1") : QStringLiteral("0");
    return s;
}

}  // namespace pagefield

namespace {

using namespace pagefield;

std::array<PageSchema, kInstructionTypeCount> buildSchemas()
{
    std::array<PageSchema, kInstructionTypeCount> s;
    for (int t = 0; t < kInstructionTypeCount; ++t) {
        s[t].type = t;
        s[t].defaultHead = QStringLiteral("L");
    }
    s[Wait].fields = waitPageFields();

    s[Trigger].fields = triggerPageFields();

    s[Delay].fields = delayPageFields();

    s[Condition].fields = conditionPageFields();

    s[Count].fields = countPageFields();

    s[CombCount].defaultHead = QStringLiteral("C");
    s[CombCount].fields = combinationalCountPageFields();

    s[Jump].fields = jumpPageFields();

    s[If].defaultHead = QStringLiteral("C");
    s[If].fields = ifPageFields();

    s[Hold].defaultHead = QStringLiteral("C");
    s[Hold].fields = holdPageFields();

    s[Logic].fields = logicPageFields();

    s[CombLogic].defaultHead = QStringLiteral("C");
    s[CombLogic].fields = operationPageFields();

    s[FrameLoop].fields = frameLoopPageFields();

    s[Pipe].fields = pipePageFields();

    s[Motion].fields = motionPageFields();

    s[Interpolation].fields = interpolationPageFields();
    s[Encode].fields = encodePageFields();

    s[Control].hasSequence = false;
    s[Control].fields = controlPageFields();

    s[Clock].defaultHead = QStringLiteral("C");
    s[Clock].fields = clockPageFields();

    s[Fpga].fields = fpgaPageFields();
    return s;
}

}  // namespace

const PageSchema& pageSchema(int type)
{
    static const std::array<PageSchema, kInstructionTypeCount> schemas = buildSchemas();
    static const PageSchema empty;
    if (type < 0 || type >= kInstructionTypeCount)
        return empty;
    return schemas[type];
}

InstructionRecord defaultRecord(int type)
{
    InstructionRecord r;
    r.type = type;
    const PageSchema& schema = pageSchema(type);
    r.head = schema.defaultHead;
    for (const FieldDef& f : schema.fields)
        r.fields.insert(f.key, f.defaultValue);
    if (type == Fpga)
        applyFpgaModeDefaults(r);
    return r;
}
