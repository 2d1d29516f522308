// The worksheet choice in the settings file: group `worksheet`, one key a setting, each read
// back to its default when it is missing or invalid.
#include "worksheetchoice.h"

#include "settings.h"

#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <array>

namespace tavrin::records {

namespace {

const QString kGroup = QStringLiteral("worksheet");

// The words the settings file keeps for the choices, in the order of their enumerations and of
// the window's lists.
const QStringList kShares{QStringLiteral("equal"), QStringLiteral("uniform")};
const QStringList kRules{QStringLiteral("any"), QStringLiteral("require"),
                         QStringLiteral("forbid")};
const QStringList kForms{QStringLiteral("result"), QStringLiteral("unknown"),
                         QStringLiteral("mixed")};
const QStringList kDates{QStringLiteral("auto"), QStringLiteral("today"), QStringLiteral("blank")};
const QStringList kSpacings{QStringLiteral("compact"), QStringLiteral("standard"),
                            QStringLiteral("wide")};
const QStringList kOperations{QStringLiteral("add"), QStringLiteral("sub"), QStringLiteral("mul"),
                              QStringLiteral("div")};

// A whole number in lo .. hi stored under `key`, else `fallback`.
int ReadNumber(const QSettings& stored, const QString& key, int lo, int hi, int fallback) {
    bool ok = false;
    const QVariant value = stored.value(key);
    const int number = value.toString().trimmed().toInt(&ok);
    return ok && number >= lo && number <= hi ? number : fallback;
}

bool ReadFlag(const QSettings& stored, const QString& key, bool fallback) {
    const QString value = stored.value(key).toString().trimmed().toLower();
    if (value == u"true")
        return true;
    if (value == u"false")
        return false;
    return fallback;
}

// The index of the stored word among `words`, else `fallback`.
int ReadWord(const QSettings& stored, const QString& key, const QStringList& words, int fallback) {
    const qsizetype at = words.indexOf(stored.value(key).toString().trimmed());
    return at >= 0 ? static_cast<int>(at) : fallback;
}

} // namespace

WorksheetChoice ReadWorksheetChoice() {
    const auto stored = records::OpenSettings();
    stored->beginGroup(kGroup);
    WorksheetChoice choice;
    WorksheetSettings& s = choice.settings;
    if (stored->contains(QStringLiteral("operations"))) {
        // Written by hand without quotes, the file gives the words as a list.
        const QStringList named = stored->value(QStringLiteral("operations"))
                                      .toStringList()
                                      .join(u',')
                                      .split(u',', Qt::SkipEmptyParts);
        bool known = true;
        std::array<bool, 4> chosen{};
        for (const QString& name : named) {
            const qsizetype at = kOperations.indexOf(name.trimmed());
            known = known && at >= 0;
            if (at >= 0)
                chosen[static_cast<std::size_t>(at)] = true;
        }
        if (known) {
            s.addition = chosen[0];
            s.subtraction = chosen[1];
            s.multiplication = chosen[2];
            s.division = chosen[3];
        }
    }
    s.threeOperands = ReadFlag(*stored, QStringLiteral("chain"), s.threeOperands);
    s.smallestOperand =
        ReadNumber(*stored, QStringLiteral("min"), 0, kLargestOperandLimit, s.smallestOperand);
    s.largestOperand =
        ReadNumber(*stored, QStringLiteral("max"), 0, kLargestOperandLimit, s.largestOperand);
    if (stored->value(QStringLiteral("limit")).toString().trimmed() == u"none")
        s.largestResult.reset();
    else
        s.largestResult =
            ReadNumber(*stored, QStringLiteral("limit"), 0, kLargestResultLimit, *s.largestResult);
    s.secondRange = ReadFlag(*stored, QStringLiteral("second"), s.secondRange);
    s.smallestSecond =
        ReadNumber(*stored, QStringLiteral("secondMin"), 0, kLargestOperandLimit, s.smallestSecond);
    s.largestSecond =
        ReadNumber(*stored, QStringLiteral("secondMax"), 0, kLargestOperandLimit, s.largestSecond);
    s.smallestResult =
        ReadNumber(*stored, QStringLiteral("resultMin"), 0, kLargestResultLimit, s.smallestResult);
    s.differentOperands = ReadFlag(*stored, QStringLiteral("different"), s.differentOperands);
    s.wholeTens = ReadFlag(*stored, QStringLiteral("tens"), s.wholeTens);
    s.smallestFactor =
        ReadNumber(*stored, QStringLiteral("factorMin"), 0, kLargestOperandLimit, s.smallestFactor);
    s.largestFactor =
        ReadNumber(*stored, QStringLiteral("factorMax"), 0, kLargestOperandLimit, s.largestFactor);
    s.problemCount = ReadNumber(*stored, QStringLiteral("count"), 1, kMostProblems, s.problemCount);
    choice.columns =
        ReadNumber(*stored, QStringLiteral("columns"), 1, kMostColumns, choice.columns);
    s.share = static_cast<Share>(
        ReadWord(*stored, QStringLiteral("share"), kShares, static_cast<int>(s.share)));
    s.noTrivial = ReadFlag(*stored, QStringLiteral("noTrivial"), s.noTrivial);
    s.carry = static_cast<DigitRule>(
        ReadWord(*stored, QStringLiteral("carry"), kRules, static_cast<int>(s.carry)));
    s.borrow = static_cast<DigitRule>(
        ReadWord(*stored, QStringLiteral("borrow"), kRules, static_cast<int>(s.borrow)));
    s.form = static_cast<Form>(
        ReadWord(*stored, QStringLiteral("form"), kForms, static_cast<int>(s.form)));
    s.remainder = ReadFlag(*stored, QStringLiteral("remainder"), s.remainder);
    choice.copies = ReadNumber(*stored, QStringLiteral("copies"), 1, kMostCopies, choice.copies);
    choice.date = static_cast<DateLine>(
        ReadWord(*stored, QStringLiteral("date"), kDates, static_cast<int>(choice.date)));
    const QString title = stored->value(QStringLiteral("title")).toString().trimmed();
    if (title.size() <= kLongestTitle)
        choice.title = title;
    choice.answers = ReadFlag(*stored, QStringLiteral("answers"), choice.answers);
    choice.fontSize = ReadNumber(*stored, QStringLiteral("fontSize"), kSmallestFontSize,
                                 kLargestFontSize, choice.fontSize);
    choice.spacing = static_cast<Spacing>(
        ReadWord(*stored, QStringLiteral("spacing"), kSpacings, static_cast<int>(choice.spacing)));
    choice.numbers = ReadFlag(*stored, QStringLiteral("numbers"), choice.numbers);
    return choice;
}

void WriteWorksheetChoice(const WorksheetChoice& choice) {
    auto stored = records::OpenSettings();
    stored->beginGroup(kGroup);
    const WorksheetSettings& s = choice.settings;
    QStringList operations;
    const std::array<bool, 4> chosen{s.addition, s.subtraction, s.multiplication, s.division};
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        if (chosen[i])
            operations << kOperations[static_cast<qsizetype>(i)];
    }
    const auto flag = [](bool value) {
        return value ? QStringLiteral("true") : QStringLiteral("false");
    };
    stored->setValue(QStringLiteral("operations"), operations.join(u','));
    stored->setValue(QStringLiteral("chain"), flag(s.threeOperands));
    stored->setValue(QStringLiteral("min"), s.smallestOperand);
    stored->setValue(QStringLiteral("max"), s.largestOperand);
    stored->setValue(QStringLiteral("limit"),
                     s.largestResult ? QString::number(*s.largestResult) : QStringLiteral("none"));
    stored->setValue(QStringLiteral("second"), flag(s.secondRange));
    stored->setValue(QStringLiteral("secondMin"), s.smallestSecond);
    stored->setValue(QStringLiteral("secondMax"), s.largestSecond);
    stored->setValue(QStringLiteral("resultMin"), s.smallestResult);
    stored->setValue(QStringLiteral("different"), flag(s.differentOperands));
    stored->setValue(QStringLiteral("tens"), flag(s.wholeTens));
    stored->setValue(QStringLiteral("factorMin"), s.smallestFactor);
    stored->setValue(QStringLiteral("factorMax"), s.largestFactor);
    stored->setValue(QStringLiteral("count"), s.problemCount);
    stored->setValue(QStringLiteral("columns"), choice.columns);
    stored->setValue(QStringLiteral("share"), kShares[static_cast<qsizetype>(s.share)]);
    stored->setValue(QStringLiteral("noTrivial"), flag(s.noTrivial));
    stored->setValue(QStringLiteral("carry"), kRules[static_cast<qsizetype>(s.carry)]);
    stored->setValue(QStringLiteral("borrow"), kRules[static_cast<qsizetype>(s.borrow)]);
    stored->setValue(QStringLiteral("form"), kForms[static_cast<qsizetype>(s.form)]);
    stored->setValue(QStringLiteral("remainder"), flag(s.remainder));
    stored->setValue(QStringLiteral("copies"), choice.copies);
    stored->setValue(QStringLiteral("date"), kDates[static_cast<qsizetype>(choice.date)]);
    stored->setValue(QStringLiteral("title"), choice.title);
    stored->setValue(QStringLiteral("answers"), flag(choice.answers));
    stored->setValue(QStringLiteral("fontSize"), choice.fontSize);
    stored->setValue(QStringLiteral("spacing"), kSpacings[static_cast<qsizetype>(choice.spacing)]);
    stored->setValue(QStringLiteral("numbers"), flag(choice.numbers));
    SaveSettings(std::move(stored));
}

} // namespace tavrin::records
