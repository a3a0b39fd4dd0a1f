#pragma once

// Qt's item-model checker over a list model for as long as the returned object lives: every
// change the model announces and every answer it gives is held to the item-model contract, and a
// breach fails the running test.

#include <QAbstractItemModelTester>
#include <memory>

namespace TestSupport {

inline std::unique_ptr<QAbstractItemModelTester> checkListModel(QAbstractItemModel *model)
{
    return std::make_unique<QAbstractItemModelTester>(
        model, QAbstractItemModelTester::FailureReportingMode::QtTest);
}

} // namespace TestSupport
