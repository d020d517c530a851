/*
 * Moves the interface entries between three forms: the list in memory, the JSON array of the
 * project file and the bytes of the image. The three list texts live beside the record's map, so
 * saving folds them into the same JSON object under reserved keys and loading takes them out
 * again. Encoding reads the map alone, so the list texts have no effect on the bytes.
 */
#include "encoding/comm_interface_list.h"

#include <QJsonObject>
#include <QVariantList>

#include <algorithm>

namespace {
// These keys share one JSON object with the record's keys, so a record must not use them itself:
// serialize would overwrite its value and deserialize would drop it.
const QString kCol0 = QStringLiteral("__col0");
const QString kCol1 = QStringLiteral("__col1");
const QString kCol2 = QStringLiteral("__col2");
} // namespace

CommInterfaceItem CommInterfaceList::defaultInterface(int port, int baud, const QString& parity,
                                                      const QString& devmode)
{
    CommInterfaceItem item;
    item.name = QStringLiteral("A%1B%1").arg(port);
    item.mode = QStringLiteral("串口");
    // Port 1, 19200, "Even" and "从机" give "COM1 19200bps 81Even  从机  从站=1". The 8, 1 and 1 are
    // repeated in the map below; change both together, or the list shows something other than what
    // is encoded.
    item.summary = QStringLiteral("COM%1 %2bps %3%4%5  %6  从站=%7")
                       .arg(port)
                       .arg(baud)
                       .arg(8)
                       .arg(1)
                       .arg(parity, devmode)
                       .arg(1);
    item.config = {
        {QStringLiteral("name"), item.name},
        {QStringLiteral("mode"), QStringLiteral("serial")},
        {QStringLiteral("com"), port},
        {QStringLiteral("baud"), baud},
        {QStringLiteral("databits"), 8},
        {QStringLiteral("stopbits"), 1},
        {QStringLiteral("parity"), parity},
        {QStringLiteral("devmode"), devmode},
        {QStringLiteral("station"), 1},
        {QStringLiteral("configRows"), QVariantList()},
    };
    return item;
}

void CommInterfaceList::createDefaults()
{
    const CommInterfaceItem defaults[] = {
        defaultInterface(1, 19200, QStringLiteral("Even"), QStringLiteral("从机")),
        defaultInterface(2, 9600, QStringLiteral("None"), QStringLiteral("从机")),
    };
    // Only the name is compared: an A1B1 with other settings stays as it is, and a second call
    // adds nothing.
    for (const CommInterfaceItem& item : defaults) {
        const bool present = std::any_of(m_items.cbegin(), m_items.cend(),
                                         [&](const CommInterfaceItem& existing) { return existing.name == item.name; });
        if (!present)
            m_items.append(item);
    }
}

QJsonArray CommInterfaceList::serialize() const
{
    QJsonArray array;
    for (const CommInterfaceItem& item : m_items) {
        QJsonObject object = QJsonObject::fromVariantMap(item.config);
        object.insert(kCol0, item.name);
        object.insert(kCol1, item.mode);
        object.insert(kCol2, item.summary);
        array.append(object);
    }
    return array;
}

void CommInterfaceList::deserialize(const QJsonArray& array, QStringList* repairs)
{
    // Entries gather here and replace m_items in one step at the end; an empty array leaves an
    // empty list.
    QList<CommInterfaceItem> items;
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QJsonValue element = array.at(i);
        if (!element.isObject()) {
            if (repairs)
                repairs->append(QStringLiteral("通信接口“commInterfaces”的第 %1 个元素不是JSON对象，已跳过").arg(i + 1));
            continue;
        }
        QJsonObject object = element.toObject();
        CommInterfaceItem item;
        item.name = object.value(kCol0).toString();
        item.mode = object.value(kCol1).toString();
        item.summary = object.value(kCol2).toString();
        object.remove(kCol0);
        object.remove(kCol1);
        object.remove(kCol2);
        item.config = object.toVariantMap();
        if (item.name.isEmpty())
            item.name = item.config.value(QStringLiteral("name")).toString();
        // Without a mode text the record decides: "can" reads as CAN, and a missing or different
        // value as serial.
        if (item.mode.isEmpty())
            item.mode = item.config.value(QStringLiteral("mode")).toString() == QStringLiteral("can")
                            ? QStringLiteral("CAN")
                            : QStringLiteral("串口");
        items.append(item);
    }
    m_items = items;
}

std::optional<QByteArray> CommInterfaceList::assemble(QString* error) const
{
    QByteArray out;
    for (const CommInterfaceItem& item : m_items) {
        // Skipped before encode, which would take a default for each missing key.
        if (item.config.isEmpty())
            continue;
        const CommInterfaceEncoding::Result record = CommInterfaceEncoding::encode(item.config);
        if (!record.ok()) {
            if (error)
                *error = record.error;
            // The first refusal ends the run and drops the bytes gathered so far; an empty list,
            // by contrast, succeeds with an empty array.
            return std::nullopt;
        }
        out.append(record.bytes);
    }
    return out;
}
