/*
 * Keeps one list of the instruction families and finds the family that a line's first word belongs
 * to. The list holds addresses, so the family objects have to live as long as the list does, and
 * callers must not delete what they get.
 */
#include "language/instruction_family.h"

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
#include "language/family_slow_press.h"
#include "language/family_trigger.h"
#include "language/family_wait.h"
#include "language/family_pipe.h"
#include "language/family_stop.h"

#include <QHash>

QList<const InstructionFamily*> instructionFamilies()
{
    // Position matters to familyOfWord(), which searches from the end: of two families with the
    // same word, the one further back in this list is found.
    static const QList<const InstructionFamily*> families{&motionFamily(), &delayFamily(), &countFamily(), &jumpFamily(), &stopFamily(), &holdFamily(),
                                                                  &controlFamily(), &clockFamily(), &frameLoopFamily(), &slowPressFamily(),
                                                                  &interpolationFamily(), &encodeFamily(), &fpgaFamily(),
                                                                  &logicFamily(), &operationFamily(), &pipeFamily(),
                                                                  &conditionFamily(), &ifFamily(), &waitFamily(), &triggerFamily()};
    return families;
}

const InstructionFamily* familyOfWord(QStringView word)
{
    // A short list compared in place: no text is made per line. From the
    // end, so that a word given twice names its last family.
    if (word.isEmpty())
        return nullptr;
    // Kept between calls, so a lookup does not fetch the list again.
    static const QList<const InstructionFamily*> families = instructionFamilies();
    for (auto it = families.crbegin(); it != families.crend(); ++it) {
        // The test below reads the first characters only after the sizes match; as an empty word
        // has already been turned away, neither text can be empty there.
        const QString& w = (*it)->word();
        // Most words of a line's length differ in their first character.
        if (w.size() == word.size() && w.front() == word.front() && w == word)
            return *it;
    }
    return nullptr;
}
