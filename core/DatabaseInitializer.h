#pragma once
// Empties the working tables so a school can start afresh. Operators, rights,
// menu tables, class types, fee item names and the settings stay.

#include "core/Tdbhouse.h"

#include <QVector>
#include <functional>

class DatabaseInitializer {
public:
    struct Step {
        const char *table;
        int progress;   // progress after it; 0 leaves the bar as it is
        bool tolerated; // an older database may lack it: then it is passed over
    };
    static const QVector<Step> &steps();

    // All deletes in one transaction: any failing delete throws db::DbError
    // and leaves every table as it was.
    static void run(Tdbhouse &dbh, const std::function<void(int)> &progress = {});
};
