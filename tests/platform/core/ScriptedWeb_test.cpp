/*
 * Checks a web client whose replies are set up in advance: a scripted address is answered at once,
 * and an unscripted one ends as a network error unless a real client is set to forward to.
 */
#include "platform/core/ScriptedWeb.h"

#include <gtest/gtest.h>

#include "platform/net/CurlWebClient.h"
#include "tests/support/LocalServer.h"

namespace plk {
namespace {

TEST(ScriptedWeb, AnswersWhatIsScriptedAndNothingElseLeavesTheProcess) {
  ScriptedWeb web;
  web.Answer("http://time.test/api", {false, false, 200, "", R"({"datetime": "x"})"});
  auto scripted = web.Get("http://time.test/api");
  ASSERT_TRUE(scripted->Done()) << "a scripted reply is there at once";
  EXPECT_EQ(scripted->Result().text, R"({"datetime": "x"})");
  EXPECT_FALSE(scripted->Result().isNetworkError);

  auto other = web.Get("https://example.org/");
  ASSERT_TRUE(other->Done());
  EXPECT_TRUE(other->Result().isNetworkError);
  EXPECT_EQ(web.asked, (std::vector<std::string>{"http://time.test/api", "https://example.org/"}));
}

TEST(ScriptedWeb, ForwardsWhatIsNotScriptedWhenGivenARealClient) {
  LocalServer server;
  server.server.Get(
      "/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
  server.Start();
  CurlWebClient real;
  ScriptedWeb web;
  // The pointer is borrowed: real is declared before web, so it is still alive when web is
  // destroyed.
  web.forward = &real;
  auto call = web.Get(server.Url("/hello"));
  // A forwarded request goes over a real connection, so its result is read after waiting.
  call->Wait();
  EXPECT_FALSE(call->Result().isNetworkError) << call->Result().error;
  EXPECT_EQ(call->Result().text, "hi");
}

}  // namespace
}  // namespace plk
