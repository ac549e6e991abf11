/*
 * Stores report records as rows of QVariant, one slot per field, with a lower-case name index for
 * lookups. Writes go through set, which ignores unknown fields and records out of range. Text is
 * cut to its field's width before it is stored. The field-list functions give the column
 * definitions that tables are built from.
 */
#include "RecordTable.h"

RecordTable::RecordTable(QVector<FieldDef> fields) : fields_(std::move(fields))
{
    // Two names equal apart from case map to the later field, since insert replaces the earlier
    // entry.
    for (int i = 0; i < fields_.size(); ++i)
        index_.insert(fields_.at(i).name.toLower(), i);
}

int RecordTable::fieldIndex(const QString& name) const
{
    return index_.value(name.toLower(), -1);
}

int RecordTable::append()
{
    // Every slot starts as an invalid QVariant, which value returns until it is set.
    records_.append(QVector<QVariant>(fields_.size()));
    return count() - 1;
}

void RecordTable::set(int record, const QString& field, QVariant value)
{
    const int f = fieldIndex(field);
    // Unknown fields and records out of range are dropped without notice.
    if (f < 0 || record < 0 || record >= count())
        return;
    records_[record][f] = std::move(value);
}

void RecordTable::setText(int record, const QString& field, const QString& text)
{
    const int f = fieldIndex(field);
    if (f < 0)
        return;
    // A width of 0 means no limit.
    const int width = fields_.at(f).width;
    set(record, field, width > 0 ? CutToWidth(text, width) : text);
}

void RecordTable::setInteger(int record, const QString& field, qint32 value)
{
    set(record, field, QVariant(value));
}

void RecordTable::setMoney(int record, const QString& field, double value)
{
    set(record, field, QVariant(value));
}

QVariant RecordTable::value(int record, int field) const
{
    // Any index out of range gives an invalid QVariant, as an unset field does.
    if (record < 0 || record >= count() || field < 0 || field >= fields_.size())
        return {};
    return records_.at(record).at(field);
}

QString CutToWidth(const QString& text, int width)
{
    // Width counts UTF-16 units; a negative width leaves the text whole.
    if (width < 0 || text.size() <= width)
        return text;
    int end = width;
    // If the cut would keep only the high half of a pair, that half goes too: width 3 on a, b,
    // then a surrogate pair keeps only a and b.
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end);
}

QVector<FieldDef> DeviceTableFields()
{
    // Text fields carry their width in characters; numeric ones leave it 0.
    return {
        {QStringLiteral("IPAddr"), FieldType::Text, 15},
        {QStringLiteral("SerialNumber"), FieldType::Text, 50},
        {QStringLiteral("Description"), FieldType::Text, 100},
        {QStringLiteral("DeviceTotal"), FieldType::Integer},
        {QStringLiteral("ColourCopyTotal"), FieldType::Integer},
        {QStringLiteral("ColourPrintTotal"), FieldType::Integer},
        {QStringLiteral("BWCopyTotal"), FieldType::Integer},
        {QStringLiteral("BWPrintTotal"), FieldType::Integer},
        {QStringLiteral("InBothScans"), FieldType::Text, 20},
        {QStringLiteral("Cost"), FieldType::Money},
        {QStringLiteral("ColourCost"), FieldType::Money},
        {QStringLiteral("BWCost"), FieldType::Money},
        {QStringLiteral("MonoTotal"), FieldType::Integer},
        {QStringLiteral("ColourTotal"), FieldType::Integer},
        {QStringLiteral("MonoPercentage"), FieldType::Integer},
        {QStringLiteral("ColourPercentage"), FieldType::Integer},
    };
}

QVector<FieldDef> PrinterTableFields()
{
    return {
        {QStringLiteral("IPAddr"), FieldType::Text, 15},
        {QStringLiteral("ComputerName"), FieldType::Text, 50},
        {QStringLiteral("PrinterName"), FieldType::Text, 100},
        {QStringLiteral("Description"), FieldType::Text, 20},
        {QStringLiteral("PrinterDriver"), FieldType::Text, 50},
        {QStringLiteral("PrinterPort"), FieldType::Text, 20},
        {QStringLiteral("ShareName"), FieldType::Text, 20},
    };
}

QVector<FieldDef> JobTableFields()
{
    return {
        {QStringLiteral("ComputerName"), FieldType::Text, 50},
        {QStringLiteral("PrinterName"), FieldType::Text, 100},
        {QStringLiteral("User"), FieldType::Text, 20},
        {QStringLiteral("Job Name"), FieldType::Text, 50},
        {QStringLiteral("Date"), FieldType::Text, 20},
        {QStringLiteral("Pages"), FieldType::Integer},
        {QStringLiteral("Bytes"), FieldType::Text, 10},
        {QStringLiteral("Copies"), FieldType::Integer},
    };
}
