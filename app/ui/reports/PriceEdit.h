#pragma once

#include <QDoubleSpinBox>

// A price per page with five decimals. Both "," and "." are taken as the
// decimal mark, whatever the locale: a per-page price is never written with
// grouping, so a plain spin box would read "0,05" typed under a "." locale as
// 5 (the comma a group separator). The field shows no group separators
// either, so that what it shows is what it reads back.
class PriceEdit : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit PriceEdit(QWidget* parent = nullptr);

    QValidator::State validate(QString& input, int& pos) const override;
    double valueFromText(const QString& text) const override;
    QString textFromValue(double value) const override;
    void fixup(QString& input) const override;

private:
    // The typed text as a number: Acceptable with `value` set, Intermediate
    // while it can still become one, Invalid otherwise.
    QValidator::State read(const QString& text, double* value) const;
};
