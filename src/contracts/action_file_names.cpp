/*
 * Turns action names into distinct file names in two steps. cleaned() makes one name acceptable by
 * itself, then forActions() settles clashes between the results. Clashes are settled in list
 * order, so reordering the input can change which action keeps the plain name.
 */
#include "contracts/action_file_names.h"

#include <QSet>

namespace ActionFileNames {
namespace {

bool isReservedDeviceName(const QString& base)
{
    static const QStringList fixed{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"), QStringLiteral("NUL")};
    // The part before the first dot counts: "con.txt" names the console too.
    const QString stem = base.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    if (fixed.contains(stem))
        return true;
    return stem.size() == 4 && (stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT")))
           && stem[3] >= u'1' && stem[3] <= u'9';
}

QString cleaned(const QString& name)
{
    static const QString refused = QStringLiteral("<>:\"/\\|?*");
    QString base;
    for (QChar c : name)
        base += (refused.contains(c) || c.category() == QChar::Other_Control) ? QChar(u'_') : c;
    // Runs before the emptiness check, so a name of dots only, "..", shrinks to nothing and
    // becomes "_".
    while (!base.isEmpty() && (base.endsWith(QLatin1Char('.')) || base.endsWith(QLatin1Char(' '))))
        base.chop(1);
    if (base.trimmed().isEmpty())
        return QStringLiteral("_");
    if (isReservedDeviceName(base))
        base.prepend(QLatin1Char('_'));
    return base;
}

}  // namespace

QMap<QString, QString> forActions(const QStringList& actionNames)
{
    QMap<QString, QString> files;
    QSet<QString> used;   // lower case: file systems that ignore case see one file
    for (const QString& name : actionNames) {
        if (files.contains(name))
            continue;
        const QString base = cleaned(name);
        QString candidate = base;
        // After "Run", the action "run" gets "run_2". The suffixed name is tested too, since an
        // earlier action may already have taken it.
        for (int k = 2; used.contains(candidate.toLower()); ++k)
            candidate = QStringLiteral("%1_%2").arg(base, QString::number(k));
        used.insert(candidate.toLower());
        files.insert(name, candidate + QStringLiteral(".mmd"));
    }
    return files;
}

}  // namespace ActionFileNames
