// The worksheet choice in the settings file: group `worksheet`, one key a setting, each read
// back to its default when it is missing or invalid, and the groups after the first in an array.
#include "worksheetchoice.h"

#include "settings.h"

#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <array>

namespace tavrin::records {

namespace {

// Every key below lives under this group, which both the reader and the writer begin before
// touching any key, so renaming it orphans the values already saved.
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
// The index of each word is also its place in the seven-entry arrays of ReadSettings and
// WriteSettings: 0 is addition and 6 is brackets, so the three orders must change together.
const QStringList kOperations{QStringLiteral("add"),     QStringLiteral("sub"),
                              QStringLiteral("mul"),     QStringLiteral("div"),
                              QStringLiteral("muladd"),  QStringLiteral("mulsub"),
                              QStringLiteral("brackets")};

// A whole number in lo .. hi stored under `key`, else `fallback`.
int ReadNumber(const QSettings& stored, const QString& key, int lo, int hi, int fallback) {
    // The value is read as text and trimmed, so " 12 " gives 12, while "12.5", "abc", a missing
    // key or a number outside lo .. hi gives the fallback: with lo 0, "-3" keeps the fallback.
    bool ok = false;
    const QVariant value = stored.value(key);
    const int number = value.toString().trimmed().toInt(&ok);
    return ok && number >= lo && number <= hi ? number : fallback;
}

// The comparison ignores case, so "TRUE" reads as true, but "1", "yes" or an empty value keeps the
// fallback.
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
    // Unlike the flags, the match is case-sensitive after trimming: "Equal" is not found and gives
    // the fallback. The caller casts the index to an enumeration, which relies on the list order.
    const qsizetype at = words.indexOf(stored.value(key).toString().trimmed());
    return at >= 0 ? static_cast<int>(at) : fallback;
}

// The settings of one group under the current group of `stored`, each missing or invalid one
// that of `s`.
WorksheetSettings ReadSettings(const QSettings& stored, WorksheetSettings s) {
    // A missing key keeps the operations of `s` untouched; only a present one can replace them.
    if (stored.contains(QStringLiteral("operations"))) {
        // Written by hand without quotes, the file gives the words as a list.
        const QStringList named = stored.value(QStringLiteral("operations"))
                                      .toStringList()
                                      .join(u',')
                                      .split(u',', Qt::SkipEmptyParts);
        // All or nothing: one unknown word, as in "add,pow", leaves all seven operations as they
        // were in `s`. An empty value, which WriteSettings stores when no operation is chosen,
        // gives no words, so `known` stays true and all seven are cleared.
        bool known = true;
        std::array<bool, 7> chosen{};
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
            s.multiplyAdd = chosen[4];
            s.multiplySubtract = chosen[5];
            s.brackets = chosen[6];
        }
    }
    // From here each key falls back on its own to the value already in `s`, so a group read with
    // the first group's settings inherits any bad or missing key from it.
    s.threeOperands = ReadFlag(stored, QStringLiteral("chain"), s.threeOperands);
    s.smallestOperand =
        ReadNumber(stored, QStringLiteral("min"), 0, kLargestOperandLimit, s.smallestOperand);
    s.largestOperand =
        ReadNumber(stored, QStringLiteral("max"), 0, kLargestOperandLimit, s.largestOperand);
    // "none" for no limit; else a number of the range.
    const QString limit = stored.value(QStringLiteral("limit")).toString().trimmed();
    // A missing key reads as an empty string, which fails toInt and is not "none", so it keeps the
    // limit of `s`; so do "abc" and a number above kLargestResultLimit.
    bool ok = false;
    const int largest = limit.toInt(&ok);
    if (limit == u"none")
        s.largestResult.reset();
    else if (ok && largest >= 0 && largest <= kLargestResultLimit)
        s.largestResult = largest;
    s.secondRange = ReadFlag(stored, QStringLiteral("second"), s.secondRange);
    s.smallestSecond =
        ReadNumber(stored, QStringLiteral("secondMin"), 0, kLargestOperandLimit, s.smallestSecond);
    s.largestSecond =
        ReadNumber(stored, QStringLiteral("secondMax"), 0, kLargestOperandLimit, s.largestSecond);
    s.smallestResult =
        ReadNumber(stored, QStringLiteral("resultMin"), 0, kLargestResultLimit, s.smallestResult);
    s.differentOperands = ReadFlag(stored, QStringLiteral("different"), s.differentOperands);
    s.wholeTens = ReadFlag(stored, QStringLiteral("tens"), s.wholeTens);
    s.oneDigitFactor = ReadFlag(stored, QStringLiteral("oneDigit"), s.oneDigitFactor);
    s.smallestFactor =
        ReadNumber(stored, QStringLiteral("factorMin"), 0, kLargestOperandLimit, s.smallestFactor);
    s.largestFactor =
        ReadNumber(stored, QStringLiteral("factorMax"), 0, kLargestOperandLimit, s.largestFactor);
    // The count starts at 1, unlike the operand ranges, so "0" keeps the earlier count.
    s.problemCount = ReadNumber(stored, QStringLiteral("count"), 1, kMostProblems, s.problemCount);
    s.share = static_cast<Share>(
        ReadWord(stored, QStringLiteral("share"), kShares, static_cast<int>(s.share)));
    s.noTrivial = ReadFlag(stored, QStringLiteral("noTrivial"), s.noTrivial);
    // Carry and borrow share one word list, so each stored word is one of any, require or forbid.
    s.carry = static_cast<DigitRule>(
        ReadWord(stored, QStringLiteral("carry"), kRules, static_cast<int>(s.carry)));
    s.borrow = static_cast<DigitRule>(
        ReadWord(stored, QStringLiteral("borrow"), kRules, static_cast<int>(s.borrow)));
    s.form = static_cast<Form>(
        ReadWord(stored, QStringLiteral("form"), kForms, static_cast<int>(s.form)));
    s.remainder = ReadFlag(stored, QStringLiteral("remainder"), s.remainder);
    return s;
}

QString Flag(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The settings of one group under the current group of `stored`.
void WriteSettings(QSettings& stored, const WorksheetSettings& s) {
    // Operations are written as one comma-joined string in kOperations order, such as "add,div"
    // for addition and division; ReadSettings splits on the commas again.
    QStringList operations;
    const std::array<bool, 7> chosen{s.addition, s.subtraction, s.multiplication,
                                     s.division, s.multiplyAdd, s.multiplySubtract,
                                     s.brackets};
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        if (chosen[i])
            operations << kOperations[static_cast<qsizetype>(i)];
    }
    stored.setValue(QStringLiteral("operations"), operations.join(u','));
    stored.setValue(QStringLiteral("chain"), Flag(s.threeOperands));
    stored.setValue(QStringLiteral("min"), s.smallestOperand);
    stored.setValue(QStringLiteral("max"), s.largestOperand);
    // An absent limit is stored as the word "none", which ReadSettings turns back into no limit.
    stored.setValue(QStringLiteral("limit"),
                    s.largestResult ? QString::number(*s.largestResult) : QStringLiteral("none"));
    stored.setValue(QStringLiteral("second"), Flag(s.secondRange));
    stored.setValue(QStringLiteral("secondMin"), s.smallestSecond);
    stored.setValue(QStringLiteral("secondMax"), s.largestSecond);
    stored.setValue(QStringLiteral("resultMin"), s.smallestResult);
    stored.setValue(QStringLiteral("different"), Flag(s.differentOperands));
    stored.setValue(QStringLiteral("tens"), Flag(s.wholeTens));
    stored.setValue(QStringLiteral("oneDigit"), Flag(s.oneDigitFactor));
    stored.setValue(QStringLiteral("factorMin"), s.smallestFactor);
    stored.setValue(QStringLiteral("factorMax"), s.largestFactor);
    stored.setValue(QStringLiteral("count"), s.problemCount);
    stored.setValue(QStringLiteral("share"), kShares[static_cast<qsizetype>(s.share)]);
    stored.setValue(QStringLiteral("noTrivial"), Flag(s.noTrivial));
    stored.setValue(QStringLiteral("carry"), kRules[static_cast<qsizetype>(s.carry)]);
    stored.setValue(QStringLiteral("borrow"), kRules[static_cast<qsizetype>(s.borrow)]);
    stored.setValue(QStringLiteral("form"), kForms[static_cast<qsizetype>(s.form)]);
    stored.setValue(QStringLiteral("remainder"), Flag(s.remainder));
}

// The array of the groups after the first, kept inside the `worksheet` group.
const QString kGroups = QStringLiteral("groups");

} // namespace

WorksheetChoice ReadWorksheetChoice() {
    const auto stored = records::OpenSettings();
    stored->beginGroup(kGroup);
    WorksheetChoice choice;
    // The first group falls back to the defaults of a freshly built WorksheetChoice; it must be
    // read before the array, whose groups fall back to it.
    choice.settings = ReadSettings(*stored, choice.settings);
    choice.columns =
        ReadNumber(*stored, QStringLiteral("columns"), 1, kMostColumns, choice.columns);
    choice.copies = ReadNumber(*stored, QStringLiteral("copies"), 1, kMostCopies, choice.copies);
    choice.date = static_cast<DateLine>(
        ReadWord(*stored, QStringLiteral("date"), kDates, static_cast<int>(choice.date)));
    // A title longer than kLongestTitle is dropped whole, keeping the default empty title, rather
    // than being cut to length.
    const QString title = stored->value(QStringLiteral("title")).toString().trimmed();
    if (title.size() <= kLongestTitle)
        choice.title = title;
    choice.answers = ReadFlag(*stored, QStringLiteral("answers"), choice.answers);
    choice.fontSize = ReadNumber(*stored, QStringLiteral("fontSize"), kSmallestFontSize,
                                 kLargestFontSize, choice.fontSize);
    choice.spacing = static_cast<Spacing>(
        ReadWord(*stored, QStringLiteral("spacing"), kSpacings, static_cast<int>(choice.spacing)));
    choice.numbers = ReadFlag(*stored, QStringLiteral("numbers"), choice.numbers);
    choice.vertical = ReadFlag(*stored, QStringLiteral("vertical"), choice.vertical);
    // The first group counts toward kMostSheetGroups, so at most one fewer is taken from the
    // array; any stored beyond that are ignored.
    const int more =
        std::min(stored->beginReadArray(kGroups), static_cast<int>(kMostSheetGroups) - 1);
    for (int g = 0; g < more; ++g) {
        stored->setArrayIndex(g);
        // Each later group starts from the first group's settings, not from the defaults, so any
        // key missing from it takes the first group's value.
        choice.moreGroups.push_back(ReadSettings(*stored, choice.settings));
    }
    // beginReadArray is always paired with endArray, even when the array has no entries.
    stored->endArray();
    return choice;
}

void WriteWorksheetChoice(const WorksheetChoice& choice) {
    // Every value is written on each call, so the file always holds the whole choice.
    auto stored = records::OpenSettings();
    stored->beginGroup(kGroup);
    WriteSettings(*stored, choice.settings);
    stored->setValue(QStringLiteral("columns"), choice.columns);
    stored->setValue(QStringLiteral("copies"), choice.copies);
    // The enumerations are stored as words by their index into the lists, the reverse of ReadWord.
    stored->setValue(QStringLiteral("date"), kDates[static_cast<qsizetype>(choice.date)]);
    stored->setValue(QStringLiteral("title"), choice.title);
    stored->setValue(QStringLiteral("answers"), Flag(choice.answers));
    stored->setValue(QStringLiteral("fontSize"), choice.fontSize);
    stored->setValue(QStringLiteral("spacing"), kSpacings[static_cast<qsizetype>(choice.spacing)]);
    stored->setValue(QStringLiteral("numbers"), Flag(choice.numbers));
    stored->setValue(QStringLiteral("vertical"), Flag(choice.vertical));
    // The old array is removed first so that a list that held more groups leaves no extra entries
    // behind; with no later groups nothing is written, and a later read finds an empty array.
    stored->remove(kGroups);
    if (!choice.moreGroups.empty()) {
        stored->beginWriteArray(kGroups, static_cast<int>(choice.moreGroups.size()));
        for (std::size_t g = 0; g < choice.moreGroups.size(); ++g) {
            stored->setArrayIndex(static_cast<int>(g));
            WriteSettings(*stored, choice.moreGroups[g]);
        }
        stored->endArray();
    }
    // The settings object is handed over by move, so `stored` is not used after this line.
    SaveSettings(std::move(stored));
}

} // namespace tavrin::records
