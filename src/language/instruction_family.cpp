#include "language/instruction_family.h"

#include "language/family_count.h"
#include "language/family_delay.h"
#include "language/family_motion.h"

#include <QHash>

QList<const InstructionFamily*> instructionFamilies()
{
    static const QList<const InstructionFamily*> families{&motionFamily(), &delayFamily(), &countFamily()};
    return families;
}

const InstructionFamily* familyOfWord(QStringView word)
{
    static const QHash<QString, const InstructionFamily*> byWord = [] {
        QHash<QString, const InstructionFamily*> map;
        for (const InstructionFamily* family : instructionFamilies())
            map.insert(family->word(), family);
        return map;
    }();
    return byWord.value(word.toString());
}
