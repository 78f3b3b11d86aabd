// The connection statement pool's capacity, reuse and lifetime rules.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "ExpectError.h"
#include "ScriptedRdbms.h"
#include "rdbms/ConnectionStatementPool.h"
#include "rdbms/Environment.h"
#include "rdbms/ExceptionBase.h"
#include "rdbms/IStatement.h"

using namespace Quorix::Rdbms;

namespace {

class ScriptedPool : public testing::Test {
protected:
    ScriptedRdbmsBackEnd& odbc = UseScriptedRdbms();

    PooledConnection Acquire(const std::shared_ptr<Environment>& environment, const std::wstring& user = L"user")
    {
        return environment->AcquirePooledConnection(L"dsn", user, L"secret", 1);
    }
    // Counts the traced connect calls, so a pair that is reused shows up as an unchanged number.
    long Connects() const
    {
        const auto trace = odbc.Trace();
        return std::count_if(trace.begin(), trace.end(),
                             [](const std::string& call) { return call.starts_with("SQLConnectW"); });
    }
    std::size_t OpenConnections() const { return odbc.OpenHandles(Quorix::Odbc::SQL_HANDLE_DBC); }
};

}  // namespace

TEST_F(ScriptedPool, CapacityBoundsPairsInUseAndGivenBackPairsAreReused)
{
    const auto environment = Environment::Create(2);
    EXPECT_FALSE(environment->IsPoolExhausted());
    auto a = std::make_unique<PooledConnection>(Acquire(environment));
    const auto b = Acquire(environment);
    EXPECT_TRUE(environment->IsPoolExhausted());
    ExpectError<std::runtime_error>([&] { Acquire(environment); }, "Connection statement pool is exhausted");
    EXPECT_EQ(Connects(), 2);

    // Holding the statement keeps its address from being taken by a new object, so the equality
    // below can only mean that the same pair came back.
    const auto statementOfA = a->GetStatement();
    a.reset();
    EXPECT_FALSE(environment->IsPoolExhausted());
    const auto again = Acquire(environment);
    EXPECT_EQ(again.GetStatement(), statementOfA);
    EXPECT_EQ(Connects(), 2);
}

// The pool works as a stack: A is given back before B, so B is lent first and A second.
TEST_F(ScriptedPool, MostRecentlyGivenBackComesFirst)
{
    const auto environment = Environment::Create(10);
    auto a = std::make_unique<PooledConnection>(Acquire(environment));
    auto b = std::make_unique<PooledConnection>(Acquire(environment));
    const auto statementOfA = a->GetStatement();
    const auto statementOfB = b->GetStatement();
    a.reset();
    b.reset();
    const auto first = Acquire(environment);
    const auto second = Acquire(environment);
    EXPECT_EQ(first.GetStatement(), statementOfB);
    EXPECT_EQ(second.GetStatement(), statementOfA);
}

TEST_F(ScriptedPool, OtherCredentialsGetTheirOwnConnection)
{
    const auto environment = Environment::Create(1);
    // The pair is a temporary and goes back to the pool at the end of this statement, so it is
    // idle when Bob asks. The weak pointer watches the statement without keeping it alive.
    const std::weak_ptr<IStatement> statementOfAlice = Acquire(environment, L"alice").GetStatement();
    const auto bob = Acquire(environment, L"bob");
    EXPECT_TRUE(statementOfAlice.expired());
    EXPECT_EQ(Connects(), 2);
    // The capacity holds: Alice's idle pair made room for Bob's.
    EXPECT_EQ(OpenConnections(), 1u);
}

TEST_F(ScriptedPool, AStaleCopyCannotTakeThePairFromItsNewHolder)
{
    const auto environment = Environment::Create(1);
    auto original = std::make_unique<PooledConnection>(Acquire(environment));
    // Copying lends nothing new, but both objects now refer to the same loan.
    auto copy = std::make_unique<PooledConnection>(*original);
    original.reset();
    PooledConnection holder = Acquire(environment);
    copy.reset();
    // The loan that the copy refers to ended with the original. If the copy gave the pair back
    // again, the pool would have it free while the holder still uses it.
    EXPECT_TRUE(environment->IsPoolExhausted());

    // Moving hands the duty to give back over; the source gives nothing back.
    {
        const PooledConnection moved = std::move(holder);
    }
    EXPECT_FALSE(environment->IsPoolExhausted());
    // Assigning over the moved-from holder runs its clean-up, which must not give the pair back a
    // second time.
    holder = PooledConnection();
    EXPECT_FALSE(environment->IsPoolExhausted());
}

TEST_F(ScriptedPool, FailedConnectAddsNothing)
{
    const auto environment = Environment::Create(1);
    // Only the first connect fails. With a capacity of 1, the later success also shows that the
    // failed attempt used up no place.
    odbc.OnCall("SQLConnectW").Fails("08001", "no route").Times(1);
    EXPECT_THROW(Acquire(environment), ExceptionBase);
    EXPECT_FALSE(environment->IsPoolExhausted());
    EXPECT_NO_THROW(Acquire(environment));
}

TEST_F(ScriptedPool, PairsEndWithTheirEnvironment)
{
    std::weak_ptr<Environment> watched;
    {
        const auto environment = Environment::Create(2);
        watched = environment;
        Acquire(environment);
        EXPECT_EQ(OpenConnections(), 1u);
    }
    // The idle pair is still in the pool when the last outside pointer goes, so it must not own
    // the environment, or the two would keep each other alive.
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(OpenConnections(), 0u);
}

TEST_F(ScriptedPool, ALentPairKeepsItsEnvironment)
{
    std::weak_ptr<Environment> watched;
    // The lambda's own environment pointer ends with the call, which leaves the lent pair as the
    // only thing holding the environment.
    auto record = [&] {
        const auto environment = Environment::Create(2);
        watched = environment;
        return std::make_unique<PooledConnection>(Acquire(environment));
    }();
    EXPECT_FALSE(watched.expired());
    EXPECT_NO_THROW(record->GetStatement()->Execute(L"SELECT 1"));
    // Giving the pair back releases the last hold on the environment, so the pool and its
    // connection end within this call.
    record.reset();
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(OpenConnections(), 0u);
}

TEST_F(ScriptedPool, BorrowedEnvironmentFreesItsPairsButNotItsHandle)
{
    const auto owner = Environment::Create(1);
    // Kept open throughout, so the counts can tell the owner's connection from the pooled one: 2
    // while both exist, 1 once the borrowed environment has gone.
    const auto ownConnection = owner->CreateConnection(L"dsn", L"user", L"secret", 1);
    {
        const auto borrowed = Environment::Attach(owner->GetHandle(), 2);
        Acquire(borrowed);
        EXPECT_EQ(OpenConnections(), 2u);
    }
    EXPECT_EQ(OpenConnections(), 1u);
    // A new connection on the owner works only if its handle outlived the borrowed environment.
    EXPECT_NO_THROW(owner->CreateConnection(L"dsn", L"user", L"secret", 1));
}
