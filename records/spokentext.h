// What 朗读结果 says for a press: its numbers in press order, a student of the open list as
// "3 号，张三" and any other number alone, as a number.
#pragma once

#include "numberlist.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace tavrin::records {

// The most numbers of one press that are read out; the rest are counted.
inline constexpr qsizetype kMostSpoken = 20;

// The text to speak for `numbers`, named by `nameOf` (nothing for a number without a name): the
// entries in press order, separated by "；", a leading minus read as "负"; beyond kMostSpoken,
// "等，共 N 个".
QString SpokenPress(const NumberList& numbers,
                    const std::function<std::optional<QString>(QStringView)>& nameOf);

} // namespace tavrin::records
