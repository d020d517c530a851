// Program text through the legacy migration chain. Beyond not crashing, the
// chain must come to rest after one run (a project opened twice must not
// change again), and so must every single step.
#include "fuzz_support.h"

#include "language/legacy_program_migration.h"

namespace {

using Step = QString (*)(const QString&);
using M = LegacyProgramMigration;

// Each step is run alone on the original input, not on the result of the step before. The position
// in this table is the number a failure prints, counted from 1: "step 3" is convertOldDelayFormat.
const Step kSteps[] = {
    convertOldConditionFormat,
    M::convertOldNodeHeadFormat,
    M::convertOldDelayFormat,
    M::convertOldTriggerFormat,
    M::convertOldDelayTimeFormat,
    M::convertOldDelaySingleRegisterFormat,
    M::convertOldDelayRegisterTimeNoHmsFormat,
    M::convertOldConditionFormat2,
    M::convertOldCountFormat,
    M::convertOldJumpFormat,
    M::convertOldStopFormat,
    M::convertOldLogicFormat,
    M::convertOldFrameLoopFormat,
    M::convertOldMotionFormat,
    M::convertOldInterpolationFormat,
    M::convertOldIfFormat,
    M::convertOldKeepFormat,
    M::convertOldCounterFormat,
    M::convertOldOperationFormat,
    M::convertOldStateFormat,
    M::convertOldSlowPressFormat,
    M::convertOldSectionHeaderFormat,
};

// Compares the first result with the second; whether the first differs from the input does not
// matter. Step 0 is used for the whole chain.
void expectAtRest(const char* what, int step, const QString& input, const QString& once, const QString& twice)
{
    if (once == twice)
        return;
    // The three texts go in through one arg() call, so a "%4" inside the input is not taken for a
    // placeholder.
    fuzzsupport::fail(QStringLiteral("%1 %2 changes its own result again\ninput:\n%3\nonce:\n%4\ntwice:\n%5")
                          .arg(QString::fromUtf8(what))
                          .arg(step)
                          .arg(input, once, twice));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::initProcess();
    if (size > 64 * 1024)
        return 0;
    const QString text = QString::fromUtf8(fuzzsupport::bytes(data, size));

    // The chain is checked before the single steps, so a text that upsets both is reported as a
    // chain failure.
    const QString once = M::migrate(text);
    expectAtRest("chain", 0, text, once, M::migrate(once));

    int n = 0;
    for (const Step step : kSteps) {
        ++n;
        const QString stepped = step(text);
        expectAtRest("step", n, text, stepped, step(stepped));
    }
    return 0;
}
