#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

// The in-memory tables that feed the reports: typed fields, one record per
// row of a source grid. A field that a report does not write stays null and
// prints as nothing; a text longer than its field's width is cut when stored.

enum class FieldType { Text, Integer, Money };

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int width = 0;  // characters, Text fields only
};

class RecordTable {
public:
    explicit RecordTable(QVector<FieldDef> fields = {});

    const QVector<FieldDef>& fields() const { return fields_; }
    // Index of a field by name, compared without regard to case; -1 when unknown.
    int fieldIndex(const QString& name) const;

    int count() const { return static_cast<int>(records_.size()); }
    void clear() { records_.clear(); }
    void reserve(int records) { records_.reserve(records); }
    // Appends a record of null fields and returns its index.
    int append();

    // Setters by field name; an unknown field name is ignored.
    void setText(int record, const QString& field, const QString& text);
    void setInteger(int record, const QString& field, qint32 value);
    void setMoney(int record, const QString& field, double value);

    // Null (an invalid QVariant) when the field was never set.
    QVariant value(int record, int field) const;
    QVariant value(int record, const QString& field) const { return value(record, fieldIndex(field)); }

private:
    void set(int record, const QString& field, QVariant value);

    QVector<FieldDef> fields_;
    QHash<QString, int> index_;  // lower-case name -> field
    QVector<QVector<QVariant>> records_;
};

// Cuts `text` to at most `width` characters without splitting a surrogate pair.
QString CutToWidth(const QString& text, int width);

// The device table of the summary, split and chart reports.
QVector<FieldDef> DeviceTableFields();
// The Windows-printer table of the local-printers report.
QVector<FieldDef> PrinterTableFields();
// The print-job table of the printer usage report.
QVector<FieldDef> JobTableFields();
