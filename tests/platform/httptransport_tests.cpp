/*
 * Drives the Qt transport over HTTP against a fake live service and checks what each request comes
 * back as: a reply, or a failure with a code and a sentence. The fixture owns both ends. A test
 * sets a fault on an endpoint, sends through send(), which spins until the task ends, and compares
 * the outcome with the requests the service recorded. Requests that a test ends early, by
 * cancelling or by destroying the transport, start through their own probe, because send() would
 * wait for them.
 */
#include "platform/qthttptransport.h"
#include "support/drive.h"
#include "support/fakeliveservice.h"

#include <QTcpServer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Endpoint = FakeLiveService::Endpoint;
using Fault = FakeLiveService::Fault;

namespace {

const QString kEvent = u"6f1c2a4e-8d3b-4c5a-9e7f-0a1b2c3d4e5f"_s;

class HttpTransportTest : public ::testing::Test
{
protected:
    HttpTransportTest() { service.addEvent(kEvent, u"secret-key"_s, FakeLiveService::settings(u"Spring Regatta"_s)); }

    // The address and the bearer key match the event the constructor registers, so without a fault
    // the service answers with that event's settings.
    HttpRequest settingsRequest(double timeout = 12) const
    {
        HttpRequest r;
        r.url = QUrl(service.server() + u"/api/events/"_s + kEvent + u"/ingest"_s);
        r.headers = {{"Authorization", "Bearer secret-key"}};
        r.timeoutSeconds = timeout;
        return r;
    }

    // Turns the asynchronous send into a blocking call. If the spin gives up before the task is
    // done, the expectation fails and a failure is returned, since there is no result to read yet.
    Result<HttpReply, HttpFailure> send(HttpRequest request)
    {
        TaskProbe<Result<HttpReply, HttpFailure>> probe(transport.send(std::move(request)));
        EXPECT_TRUE(spinUntil([&] { return probe.done(); }));
        return probe.done() ? probe.result() : Failure{u"did not finish"_s};
    }

    // Declared before the transport, so it is destroyed after it and outlives the requests sent to
    // it.
    FakeLiveService service;
    QtHttpTransport transport;
};

TEST_F(HttpTransportTest, ReturnsStatusAndBodyAndSendsHeadersInOrder)
{
    HttpRequest r = settingsRequest();
    r.method = HttpRequest::Method::Post;
    r.headers.emplaceBack("Content-Type", "application/json");
    r.headers.emplaceBack("X-Keelwise-Revision", "1");
    r.body = R"({"version":1})";
    const auto reply = send(r);
    ASSERT_TRUE(reply.ok()) << reply.error().toStdString();
    EXPECT_EQ(reply.value().status, 400); // not a packet: the service refuses it with a JSON error
    EXPECT_TRUE(reply.value().body.contains("error"));

    ASSERT_EQ(service.requests().size(), 1);
    const auto &seen = service.requests().first();
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.header("Authorization"), "Bearer secret-key");
    EXPECT_EQ(seen.header("X-Keelwise-Revision"), "1");
    EXPECT_EQ(seen.body, R"({"version":1})");

    // The same address and key succeed now, so the 400 above was about the packet and not about
    // access.
    const auto ok = send(settingsRequest());
    ASSERT_TRUE(ok.ok()) << ok.error().toStdString();
    ASSERT_TRUE(ok.value().isSuccess());
    EXPECT_TRUE(ok.value().body.contains("Spring Regatta"));
}

TEST_F(HttpTransportTest, RefusedRedirectComesBackAsTheRedirectReply)
{
    // This service would accept the same key, so a redirect followed by mistake would show as a
    // request here.
    FakeLiveService elsewhere;
    elsewhere.addEvent(kEvent, u"secret-key"_s, FakeLiveService::settings(u"Elsewhere"_s));
    service.setFault(Endpoint::Settings,
        Fault::redirect(elsewhere.server() + u"/api/events/"_s + kEvent + u"/ingest"_s));

    const auto reply = send(settingsRequest());
    ASSERT_TRUE(reply.ok()) << reply.error().toStdString();
    EXPECT_EQ(reply.value().status, 302);
    EXPECT_FALSE(reply.value().isSuccess());
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

TEST_F(HttpTransportTest, SameOrSaferRedirectIsFollowed)
{
    FakeLiveService elsewhere;
    elsewhere.addEvent(kEvent, u"k"_s, FakeLiveService::settings(u"Elsewhere"_s));
    service.setFault(Endpoint::Status, Fault::redirect(elsewhere.server() + u"/api/events/"_s + kEvent));

    HttpRequest r;
    r.url = QUrl(service.server() + u"/api/events/"_s + kEvent);
    // Redirects are refused unless asked for, as the test above shows with a request that leaves
    // this field alone.
    r.redirects = HttpRequest::Redirects::SameOrSafer;
    const auto reply = send(r);
    ASSERT_TRUE(reply.ok()) << reply.error().toStdString();
    EXPECT_EQ(reply.value().status, 200);
    EXPECT_EQ(elsewhere.requests().size(), 1);
}

TEST_F(HttpTransportTest, StalledServerTimesOut)
{
    service.setFault(Endpoint::Settings, Fault::stall());
    // Long enough for a busy machine's server to take the request before the client gives up.
    const auto reply = send(settingsRequest(2.0));
    EXPECT_EQ(reply.code(), HttpFailure::TimedOut);
    EXPECT_EQ(reply.error(), u"The request timed out."_s);
    // The server took the request and kept silent; its connection is gone once the client
    // gave up, so count the request rather than the stalled connections still open.
    EXPECT_EQ(service.requests().size(), 1);
}

TEST_F(HttpTransportTest, DroppedConnectionIsANetworkFailure)
{
    service.setFault(Endpoint::Settings, Fault::drop());
    const auto reply = send(settingsRequest(5));
    EXPECT_EQ(reply.code(), HttpFailure::Network);
    EXPECT_FALSE(reply.error().isEmpty());
}

TEST_F(HttpTransportTest, RefusedConnectionIsANetworkFailure)
{
    // The probe listens on a port the system picks and gives it back at the end of its scope, so
    // the request goes to a port where nobody listens.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    HttpRequest r;
    r.url = QUrl(u"http://127.0.0.1:"_s + QString::number(closedPort) + u"/api/events/x/ingest"_s);
    const auto reply = send(r);
    EXPECT_EQ(reply.code(), HttpFailure::Network);
    EXPECT_EQ(reply.error(), u"Could not connect to the server."_s);
}

TEST_F(HttpTransportTest, ReplyAboveTheCapFailsWithoutItsBody)
{
    // 65536 bytes against a cap of 1024, so the body passes the cap long before its end.
    service.setFault(Endpoint::Settings, Fault::withBody(200, QByteArray(64 * 1024, 'x')));
    HttpRequest r = settingsRequest(5);
    r.maxReplyBytes = 1024;
    const auto reply = send(r);
    EXPECT_EQ(reply.code(), HttpFailure::TooLarge);
    EXPECT_EQ(reply.error(), u"The server\u2019s reply was too large."_s);

    // Exactly at the cap is fine.
    service.setFault(Endpoint::Settings, Fault::withBody(200, QByteArray(1024, 'y')));
    const auto atCap = send(r);
    ASSERT_TRUE(atCap.ok()) << atCap.error().toStdString();
    EXPECT_EQ(atCap.value().body.size(), 1024);
}

TEST_F(HttpTransportTest, CancellationAbortsARequestInFlight)
{
    service.setFault(Endpoint::Settings, Fault::stall());
    HttpRequest r = settingsRequest(30);
    r.cancellation = std::make_shared<HttpCancellation>();
    TaskProbe<Result<HttpReply, HttpFailure>> probe(transport.send(r));
    // Waiting until the service holds the request makes sure that the cancellation meets one in
    // flight and not one still to be sent.
    ASSERT_TRUE(spinUntil([&] { return service.stalledCount() == 1; }));
    // The token is held by a shared pointer, so r still reaches the one that the running request
    // carries.
    r.cancellation->cancel();
    // Well inside the request's own time-out, so only the cancellation can have ended it.
    ASSERT_TRUE(spinUntil([&] { return probe.done(); }));
    EXPECT_EQ(probe.result().code(), HttpFailure::Cancelled);

    // A request that carries a cancelled token never leaves.
    const int before = int(service.requests().size());
    const auto again = send(r);
    EXPECT_EQ(again.code(), HttpFailure::Cancelled);
    EXPECT_EQ(service.requests().size(), before);
}

TEST_F(HttpTransportTest, DestroyingTheTransportResumesRequestsInFlight)
{
    service.setFault(Endpoint::Settings, Fault::stall());
    // A transport of its own, so it can be destroyed while the probe and the service live on.
    auto own = std::make_unique<QtHttpTransport>();
    TaskProbe<Result<HttpReply, HttpFailure>> probe(own->send(settingsRequest(30)));
    ASSERT_TRUE(spinUntil([&] { return service.stalledCount() == 1; }));
    own.reset();
    // There is no spinning here: the request has to be finished by the time reset() returns.
    ASSERT_TRUE(probe.done());
    EXPECT_EQ(probe.result().code(), HttpFailure::Cancelled);
}

TEST_F(HttpTransportTest, SendsNoCookiesItWasGiven)
{
    Fault setsCookie = Fault::withBody(200, "{}");
    setsCookie.headers = {{"Set-Cookie", "session=abc; Path=/"}};
    service.setFault(Endpoint::Settings, setsCookie, 1);
    ASSERT_TRUE(send(settingsRequest()).valueOr({}).isSuccess());
    ASSERT_TRUE(send(settingsRequest()).valueOr({}).isSuccess());
    ASSERT_EQ(service.requests().size(), 2);
    // The cookie's path covers the whole site, so a transport that kept cookies would send it with
    // the second request to the same address.
    EXPECT_FALSE(service.requests().last().header("Cookie").has_value());
}

} // namespace
