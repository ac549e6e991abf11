// Price cells read the same whatever locale wrote them and whatever locale
// reads them; a text whose amount is not known for sure gives nothing.
#include "Conversions.h"
#include "PriceReader.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <limits>
#include <optional>
#include <vector>

namespace {

struct PriceCase {
    const char* text;
    std::optional<double> amount;
};

const PriceCase kWrittenByLocales[] = {
    // Prices as the pricing dialog writes them under the program's languages' locales.
    {"$0.01200", 0.012},                     // en_US
    {"($0.30000)", -0.3},                    // en_US, negative
    {"£0.01200", 0.012},                     // en_GB
    {"(£0.30000)", -0.3},
    {"0,01200\u00a0€", 0.012},               // de_DE, it_IT, es_ES, fr_FR
    {"-0,30000\u00a0€", -0.3},               // de_DE, it_IT, es_ES
    {"(0,30000\u00a0€)", -0.3},              // fr_FR
    {"€\u00a00,01200", 0.012},               // nl_NL
    {"(€\u00a00,30000)", -0.3},
    {"€ -0,30000", -0.3},
    {"0.01200\u00a0CHF", 0.012},             // de_CH, it_CH
    {"-0.30000\u00a0CHF", -0.3},
    {"(0,30000\u00a0$)", -0.3},              // fr_CA
    {"$-0.30000", -0.3},                     // es_MX
    {"\u20b90.01200", 0.012},                // en_IN
    {"R0,01200", 0.012},                     // en_ZA
    // Locales of other languages a machine may run under.
    {"\u22120,30000\u00a0kr", -0.3},         // sv_SE: a minus sign
    {"0,01200\u00a0kr.", 0.012},             // da_DK: a symbol with a full stop
    {"R$\u00a0-0,30000", -0.3},              // pt_BR: the sign after the symbol
    {"\uffe50.01200", 0.012},                // ja_JP
    {"\u200e-0.30000\u00a0\u20aa", -0.3},    // he_IL: a direction mark
    {"\u0660\u066b\u0660\u0661\u0662\u0660\u0660\u00a0\u062c.\u0645.\u200f", 0.012},  // ar_EG
    {"Rs.0.01200", 0.012},                   // ta_LK: the symbol's full stop is no decimal mark
    {"(E0.30000)", -0.3},                    // en_SZ: a symbol that reads like an exponent
    // The scientific form of prices from 100 on, under "." and "," locales.
    {"1.5E2", 150},
    {"1,5E2", 150},
    {"-1,2345E3", -1234.5},
    {"1E2", 100},
    {"1.7976931348623157E308", std::numeric_limits<double>::max()},
};

const PriceCase kMarksAndGroups[] = {
    // Pricing-file prices, "." made the session's decimal mark: a lone mark is
    // the decimal mark where the text cannot be a grouped thousand.
    {"0,05", 0.05},
    {"0.05", 0.05},
    {"0,125", 0.125},
    {"0.125", 0.125},
    {".125", 0.125},
    {"1,1250", 1.125},
    {"1.12", 1.12},
    {"1234,567", 1234.567},
    {"1 234,567", 1234.567},
    {"1,234E3", 1234},
    {",5", 0.5},
    {"  $0.05  ", 0.05},
    {"+0.05", 0.05},
    {"(0.3)", -0.3},
    {"( $1.5 )", -1.5},
    {"-$0.30000", -0.3},
    {"(1,5)", -1.5},
    {"7", 7},
    // Both marks: the last one is the decimal mark; a repeated one groups.
    {"1.234,50", 1234.5},
    {"1,234.50", 1234.5},
    {"1 234,50", 1234.5},
    {"1\u202f234,50\u00a0€", 1234.5},
    {"1\u2019234.50", 1234.5},
    {"1,23,456.78", 123456.78},
    {"1.234.567", 1234567},
    // No price set: nothing to charge, nothing to tell.
    {"", 0},
    {"   ", 0},
};

const PriceCase kNotKnownForSure[] = {
    {"free", std::nullopt},
    {"£", std::nullopt},
    {"-", std::nullopt},
    {"0.05 per page", std::nullopt},
    {"abc0.05", std::nullopt},
    {"$0.05 €", std::nullopt},      // two currencies
    {"--0.05", std::nullopt},
    {"(-0.3)", std::nullopt},       // a sign inside the parentheses
    {"($0.3", std::nullopt},
    {"$0.3)", std::nullopt},
    {"()", std::nullopt},
    {"($)", std::nullopt},
    {"1,234,5", std::nullopt},      // "1.234,5" of a pricing file in a "," session
    // One mark and three digits after it: a decimal fraction or a grouped thousand.
    {"1,234", std::nullopt},
    {"$1,000", std::nullopt},
    {"1.000", std::nullopt},
    {"1,125", std::nullopt},
    {"1.125", std::nullopt},
    {"999.999", std::nullopt},
    {"(1,000)", std::nullopt},
    {"-12.500\u00a0€", std::nullopt},
    {"1.2.3", std::nullopt},
    {"1,234.5,6", std::nullopt},
    {"1 2", std::nullopt},
    {"0x10", std::nullopt},
    {"1E400", std::nullopt},
    {"1.5E", std::nullopt},
    {"0\u066b5.1", std::nullopt},
};

// Reads every case under each of the session locales: the amount must not
// depend on the locale that reads it.
void expectAmounts(const std::vector<PriceCase>& cases)
{
    const QLocale saved;
    const QLocale readers[] = {QLocale::c(),
                               QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::English, QLocale::UnitedKingdom),
                               QLocale(QLocale::German, QLocale::Germany),
                               QLocale(QLocale::French, QLocale::France),
                               QLocale(QLocale::Italian, QLocale::Italy),
                               QLocale(QLocale::Spanish, QLocale::Spain),
                               QLocale(QLocale::Dutch, QLocale::Netherlands),
                               QLocale::system()};
    for (const QLocale& reader : readers) {
        QLocale::setDefault(reader);
        for (const PriceCase& c : cases) {
            const QString text = QString::fromUtf8(c.text);
            EXPECT_EQ(ReadPriceText(text), c.amount) << reader.name().toStdString() << " reads " << c.text;
            EXPECT_EQ(SafeCurrencyToFloat(text), c.amount.value_or(0)) << reader.name().toStdString() << " " << c.text;
        }
    }
    QLocale::setDefault(saved);
}

TEST(ReadPriceText, ReadsThePricesOfEveryLocaleTheSameUnderEveryLocale)
{
    std::vector<PriceCase> cases(std::begin(kWrittenByLocales), std::end(kWrittenByLocales));
    // The system's own currency format, whatever the machine runs under.
    const QLocale system = QLocale::system();
    const QByteArray positive = system.toCurrencyString(0.012, QString(), 5).toUtf8();
    const QByteArray negative = system.toCurrencyString(-0.3, QString(), 5).toUtf8();
    cases.push_back({positive.constData(), 0.012});
    cases.push_back({negative.constData(), -0.3});
    expectAmounts(cases);
}

TEST(ReadPriceText, TakesALoneMarkAsTheDecimalMarkAndChecksGroups)
{
    expectAmounts({std::begin(kMarksAndGroups), std::end(kMarksAndGroups)});
}

TEST(ReadPriceText, GivesNothingForATextWhoseAmountIsNotKnownForSure)
{
    expectAmounts({std::begin(kNotKnownForSure), std::end(kNotKnownForSure)});
}

TEST(SafeCurrencyToFloat, KeepsDoublePrecision)
{
    // 7792 pages at -0.30 make -2337.60, not the -2337.60009 of a price held
    // in single precision.
    EXPECT_EQ(SafeCurrencyToFloat(QStringLiteral("-0,30000\u00a0€")), -0.3);
    EXPECT_EQ(7792 * SafeCurrencyToFloat(QStringLiteral("-0,30000\u00a0€")), 7792 * -0.3);
    EXPECT_EQ(SafeCurrencyToFloat(QStringLiteral("0.1")), 0.1);
    EXPECT_EQ(SafeCurrencyToFloat(QStringLiteral("1.23456789012")), 1.23456789012);
}

} // namespace
