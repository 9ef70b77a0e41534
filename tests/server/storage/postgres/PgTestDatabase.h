#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "server/storage/postgres/PgConnection.h"
#include "server/storage/postgres/PgPool.h"

namespace server::test {

// The server named by TARROWIN_TEST_POSTGRES, with a schema of this test's own (made at SetUp,
// dropped at TearDown) on every connection's search path, so that tests running side by side never
// see each other's tables. A test without the variable fails and says how to get it.
class PgTestDatabase : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Options for a connection into the test's schema.
    PgConnectOptions Options() const;
    // A new connection into the test's schema; fails the test when it cannot be opened.
    std::unique_ptr<PgConnection> Connect() const;
    // Runs a statement the test depends on; fails the test on an error.
    PgRows Must(PgConnection& connection, const std::string& sql,
                const std::vector<PgValue>& params = {}) const;
    // A pool of `size` connections into the test's schema; null, with the test failed, when it
    // cannot be opened.
    std::unique_ptr<PgPool> OpenPool(size_t size) const;

    std::string schema_;

  private:
    std::string uri_;
};

}  // namespace server::test
