/*
 * Puts a scripted back end behind the ODBC calls of the whole test program and hands the same
 * object to each caller, with its script, records and byte count override cleared.
 */
#include "ScriptedRdbms.h"

#include <memory>

#include "OdbcClientLib/QxOdbc.h"
#include "OdbcClientLib/QxOdbcDispatcher.h"

ScriptedRdbmsBackEnd& UseScriptedRdbms()
{
    static ScriptedRdbmsBackEnd* const backEnd = [] {
        static ScriptedRdbmsBackEnd* created = nullptr;
        Quorix::SetOdbcBackEndFactoryForTesting([] {
            Quorix::QxOdbcDispatcher::BackEndList backEnds;
            backEnds.push_back(std::make_unique<qxtest::ScriptedOdbcBackEnd>(0));
            auto scripted = std::make_unique<ScriptedRdbmsBackEnd>(1);
            // The list takes over ownership, but moving the unique_ptr leaves the object where it
            // is, so this pointer stays good.
            created = scripted.get();
            backEnds.push_back(std::move(scripted));
            return backEnds;
        });
        // The first call builds the dispatcher, and with it the back ends.
        Quorix::Odbc::SQLHENV probe = nullptr;
        Quorix::Odbc::SQLAllocEnv(&probe);
        Quorix::Odbc::SQLFreeEnv(probe);
        return created;
    }();
    backEnd->Reset();
    backEnd->infoByteCount.reset();
    return *backEnd;
}
