#include "live/publisherkeys.h"

#include "platform/clock.h"
#include "platform/secretstore.h"

#include <QObject>
#include <QStringDecoder>

#include <QCoroSignal>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

std::optional<QString> utf8Text(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The one answer of a bounded write: whichever of the write and the deadline comes first.
// Everything runs on the main thread, so a flag is all the guarding the single answer needs.
class CredentialWriteCompletion : public QObject
{
    Q_OBJECT
public:
    void finish(bool confirmed)
    {
        if (m_result)
            return;
        m_result = confirmed;
        Q_EMIT finished(confirmed);
    }
    [[nodiscard]] std::optional<bool> result() const { return m_result; }

Q_SIGNALS:
    void finished(bool confirmed);

private:
    std::optional<bool> m_result;
};

// Started and left to run: the completion it reports to is shared with the awaiting write and
// stays alive until both are done.
QCoro::Task<> runWrite(std::shared_ptr<CredentialWriteCompletion> completion, KeyWriter writer, QString key,
                       QString account)
{
    const auto written = co_await writer(std::move(key), std::move(account));
    completion->finish(written.ok());
}

} // namespace

QString PublisherKeys::account(const QString &server, const QString &eventId)
{
    return server + u'/' + eventId;
}

KeyReader secretStoreKeyReader(SecretStore &store)
{
    return [&store](QString account, bool interactive) -> QCoro::Task<std::optional<QString>> {
        return [](SecretStore &s, QString account, bool interactive) -> QCoro::Task<std::optional<QString>> {
            const auto bytes = co_await s.read(PublisherKeys::kService.toString(), std::move(account), interactive);
            if (!bytes)
                co_return std::nullopt;
            co_return utf8Text(*bytes);
        }(store, std::move(account), interactive);
    };
}

KeyWriter secretStoreKeyWriter(SecretStore &store)
{
    return [&store](QString key, QString account) -> QCoro::Task<Result<void>> {
        return [](SecretStore &s, QString key, QString account) -> QCoro::Task<Result<void>> {
            if (co_await s.write(PublisherKeys::kService.toString(), std::move(account), key.toUtf8()))
                co_return success;
            co_return Failure{u"Could not store publisher key in Keychain"_s};
        }(store, std::move(key), std::move(account));
    };
}

QCoro::Task<bool> boundedKeyWrite(KeyWriter writer, QString key, QString account, Clock &clock, double deadlineSeconds)
{
    auto completion = std::make_shared<CredentialWriteCompletion>();
    auto deadline = clock.createTimer();
    QObject::connect(deadline.get(), &Timer::fired, completion.get(), [c = completion.get()] { c->finish(false); });
    deadline->start(deadlineSeconds, false);

    runWrite(completion, std::move(writer), std::move(key), std::move(account));

    // A writer that answered at once has already finished the completion.
    if (!completion->result())
        co_await qCoro(completion.get(), &CredentialWriteCompletion::finished);
    deadline->stop();
    co_return completion->result().value_or(false);
}

#include "publisherkeys.moc"
