#pragma once

#include <QVector>

#include <algorithm>

// The middle value of `values`: of an even count, the mean of the two middle values (of
// two, their mean); of none, 0.
inline double median(QVector<double> values)
{
    if (values.isEmpty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const int middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}
