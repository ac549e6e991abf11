#pragma once

#include <QHash>
#include <QString>

#include <functional>

// Report variables, set by name before a report is laid out. A value is kept
// as the expression a layout evaluates: a string literal in single quotes with
// every single quote inside it doubled, so that any text (apostrophes
// included) comes out of the report exactly as it went in.

// 'text' with each ' doubled.
QString QuotedLiteral(const QString& text);
// The text of a quoted literal; an expression that is not one stands as it is.
QString EvaluateExpression(const QString& expression);

class ReportVariables {
public:
    // Sets (or adds) `name` to the quoted literal of `text`.
    void set(const QString& name, const QString& text);
    // Sets `name` to an expression as it stands.
    void setExpression(const QString& name, const QString& expression);

    bool contains(const QString& name) const;
    QString expression(const QString& name) const;
    // The evaluated value; empty for a name never set.
    QString text(const QString& name) const;

private:
    QHash<QString, QString> values_;  // lower-case name -> expression
};

// A template's [Name] parts replaced by the variables' values; [Page#] and
// names that are no variable print as nothing.
QString ExpandVariables(const QString& templ, const ReportVariables& variables);

// A template's [Name] parts replaced by what `resolve` gives for each name;
// text outside brackets, and an unclosed "[", stand as they are.
QString ExpandTemplate(const QString& templ, const std::function<QString(const QString& name)>& resolve);
