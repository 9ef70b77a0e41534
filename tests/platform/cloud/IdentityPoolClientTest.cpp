#include "platform/cloud/IdentityPoolClient.h"

#include <string>

#include <gtest/gtest.h>

namespace platform::cloud {
namespace {

net::HttpResponse Answer(int status, std::string body, net::HttpHeaders headers = {}) {
    auto response = net::HttpResponse::WithStatus(status, std::move(body));
    for (const auto& [name, value] : headers) {
        response.headers.Set(name, value);
    }
    return response;
}

// The error code is read the same way for both services: the header first, then the body's members,
// without what follows a ':' and what comes before the last '#'.
TEST(IdentityPoolClientTest, ErrorsAreReadFromTheHeaderOrTheBody) {
    const struct {
        const char* what;
        net::HttpResponse response;
        std::string type;
        std::string message;
    } cases[] = {
        {"the body's __type and message",
         Answer(400, R"({"__type":"NotAuthorizedException","message":"Invalid login token."})"),
         "NotAuthorizedException", "Invalid login token."},
        {"the header before the body",
         Answer(400, R"({"__type":"Other","Message":"capitalised"})",
                {{"x-amzn-ErrorType", "ResourceNotFoundException"}}),
         "ResourceNotFoundException", "capitalised"},
        {"a documentation address after a colon",
         Answer(400, "{}", {{"x-amzn-ErrorType", "TooManyRequestsException:http://internal.example/doc"}}),
         "TooManyRequestsException", ""},
        {"a namespace before a hash",
         Answer(400, R"({"__type":"com.amazonaws.cognito.identity.model#InvalidParameterException"})"),
         "InvalidParameterException", ""},
        {"a code member", Answer(500, R"({"code":"InternalErrorException"})"), "InternalErrorException", ""},
        {"no JSON at all", Answer(502, "<html>bad gateway</html>"), "", ""},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        const auto error = IdentityPoolClient::ReadError(entry.response);
        EXPECT_EQ(error.type, entry.type);
        EXPECT_EQ(error.message, entry.message);
        EXPECT_EQ(error.status, entry.response.statusCode);
    }
    const auto lost =
        IdentityPoolClient::ReadError(net::HttpResponse::TransportFailure("connection refused"));
    EXPECT_EQ(lost.Describe(), "connection refused");
}

TEST(IdentityPoolClientTest, CredentialsNeedEveryPartAndAnExpiryThatIsANumber) {
    const auto read = [](const std::string& credentials) {
        return IdentityPoolClient::ReadCredentials(
            Answer(200, R"({"IdentityId":"eu-west-2:ab","Credentials":)" + credentials + "}"));
    };
    const auto whole =
        read(R"({"AccessKeyId":"A","SecretKey":"S","SessionToken":"T","Expiration":1.6593776255E9})");
    ASSERT_TRUE(whole.ok());
    // The fraction is kept too.
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(whole->keys.expiration.time_since_epoch())
                  .count(),
              1659377625500);
    EXPECT_FALSE(
        read(R"({"AccessKeyId":"A","SecretKey":"S","SessionToken":"T","Expiration":"1659377625"})").ok());
    EXPECT_FALSE(read(R"({"AccessKeyId":"A","SessionToken":"T","Expiration":1659377625})").ok());
    EXPECT_FALSE(IdentityPoolClient::ReadCredentials(Answer(200, "[]")).ok());
    // An expiry the clock cannot hold is refused, not wrapped round.
    for (const char* expiration : {"1E300", "-1E300", "9.3E9"}) {
        EXPECT_FALSE(
            read(std::string(R"({"AccessKeyId":"A","SecretKey":"S","SessionToken":"T","Expiration":)") +
                 expiration + "}")
                .ok())
            << expiration;
    }
}

TEST(IdentityPoolClientTest, HttpDatesAreReadInTheirFixedForm) {
    EXPECT_EQ(IdentityPoolClient::ParseHttpDate("Mon, 01 Aug 2022 17:43:45 GMT"),
              std::chrono::system_clock::from_time_t(1659375825));
    EXPECT_FALSE(IdentityPoolClient::ParseHttpDate("yesterday").has_value());
    EXPECT_FALSE(IdentityPoolClient::ParseHttpDate("Mon, 01 Aug 2022 17:43:45 GMT and more").has_value());
    // A year the clock cannot hold.
    EXPECT_FALSE(IdentityPoolClient::ParseHttpDate("Mon, 01 Aug 999999999 17:43:45 GMT").has_value());
}

}  // namespace
}  // namespace platform::cloud
