// The spoken text of a press.
#include "spokentext.h"

namespace tavrin::records {

QString SpokenPress(const NumberList& numbers,
                    const std::function<std::optional<QString>(QStringView)>& nameOf) {
    QString spoken;
    const qsizetype said = std::min(numbers.size(), kMostSpoken);
    for (qsizetype i = 0; i < said; ++i) {
        const QStringView number = numbers.at(i);
        if (!spoken.isEmpty())
            spoken += u'；';
        if (const std::optional<QString> name = nameOf(number)) {
            spoken += number + QStringLiteral(" 号，") + *name;
            continue;
        }
        // A speech engine reads "-3" as a dash and a three.
        if (number.startsWith(u'-'))
            spoken += u'负' + number.mid(1);
        else
            spoken += number;
    }
    if (numbers.size() > said)
        spoken += QStringLiteral("等，共 %1 个").arg(numbers.size());
    return spoken;
}

} // namespace tavrin::records
