/*
 * Checks three small value types of the HTTP layer without any network: how a response turns into
 * an error text, how headers match and store their names, and which timeout a request ends up
 * with. The tests share no state; each builds its objects on the spot and compares what their
 * accessors return.
 */
#include "platform/net/HttpResponse.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/net/HttpRequest.h"

namespace platform::net {
namespace {

TEST(HttpResponse, ErrorTextIsEmptyOnlyForAnAnswerBelow400) {
    struct Case {
        int status;
        std::string reason;
        std::string transportError;
        std::string errorText;
    };
    const std::vector<Case> cases = {
        {200, "OK", "", ""},
        {304, "", "", ""},
        // The server's own words win over the usual ones; a server without words gets those.
        {404, "", "", "HTTP 404 Not Found"},
        {404, "Nothing Here", "", "HTTP 404 Nothing Here"},
        {599, "", "", "HTTP 599"},
        // A transport failure is its own text.
        {0, "", "connection refused by 127.0.0.1 port 9", "connection refused by 127.0.0.1 port 9"},
    };
    for (const Case& expected : cases) {
        SCOPED_TRACE(expected.errorText);
        HttpResponse response;
        response.statusCode = expected.status;
        response.reason = expected.reason;
        response.transportError = expected.transportError;
        EXPECT_EQ(response.ErrorText(), expected.errorText);
        // Status 304 tells the two checks apart: it is below 400, so its error text is empty, yet
        // it lies outside 200 to 299, so it has not succeeded.
        EXPECT_EQ(response.Succeeded(), expected.status >= 200 && expected.status < 300);
    }
}

TEST(HttpHeaders, NamesIgnoreCaseAndRepeatsAreKept) {
    HttpHeaders headers{{"Set-Cookie", "a=1"}, {"Content-Type", "text/plain"}};
    headers.Add("set-cookie", "b=2");
    // Get returns the first of the two cookies, the one from the initialiser list, while Size
    // counts both: 2 + 1 = 3 entries.
    EXPECT_EQ(headers.Get("SET-COOKIE"), "a=1");
    EXPECT_EQ(headers.Size(), 3u);

    // Set replaces all entries of the name, whatever their case: two cookies become one, which
    // leaves 2 entries with Content-Type.
    headers.Set("SET-COOKIE", "c=3");
    EXPECT_EQ(headers.Size(), 2u);
    EXPECT_EQ(headers.Get("set-cookie"), "c=3");

    headers.Remove("content-type");
    EXPECT_FALSE(headers.Contains("Content-Type"));
    EXPECT_FALSE(HttpHeaders::NamesEqual("Content-Type", "Content-Typ"));
}

TEST(HttpRequest, EveryRequestHasATimeout) {
    HttpRequest request = HttpRequest::Get("http://127.0.0.1/");
    EXPECT_EQ(request.EffectiveTimeout(), HttpRequest::kDefaultTimeout);
    // Zero and negative values fall back to the default instead of meaning no limit.
    request.timeout = std::chrono::milliseconds(0);
    EXPECT_EQ(request.EffectiveTimeout(), HttpRequest::kDefaultTimeout);
    request.timeout = std::chrono::milliseconds(-5);
    EXPECT_EQ(request.EffectiveTimeout(), HttpRequest::kDefaultTimeout);
    request.timeout = std::chrono::milliseconds(1500);
    EXPECT_EQ(request.EffectiveTimeout(), std::chrono::milliseconds(1500));
}

}  // namespace
}  // namespace platform::net
