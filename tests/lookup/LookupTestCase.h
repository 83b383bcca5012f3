#pragma once

#include "LookupTestDatabase.h"
#include "SeenMessages.h"

#include "forms/QueryTableModel.h"
#include "lookup/LookupDialog.h"

#include <QObject>
#include <QStringList>
#include <memory>

// Base of the lookup dialogs' widget tests: the fixture database and the
// messages the user would have seen, made with the test object (after the
// application).
class LookupTestCase : public QObject
{
protected:
    LookupTestCase()
        : m_db(std::make_unique<LookupTestDatabase>()), m_seen(std::make_unique<SeenMessages>())
    {}

    // The values of column of every row the dialog's grid holds, as shown
    // (fetches every row first).
    static QStringList shownColumn(korva::lookup::LookupDialog &dialog, int column)
    {
        QStringList values;
        auto *model = dialog.model();
        while (model->canFetchMore({}))
            model->fetchMore({});
        for (int row = 0; row < model->rowCount(); ++row)
            values.append(model->data(model->index(row, column)).toString());
        return values;
    }

    std::unique_ptr<LookupTestDatabase> m_db;
    std::unique_ptr<SeenMessages> m_seen;
};
