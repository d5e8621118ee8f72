/*
 * Plays WAV data held in memory through Qt's audio sink. Creating a player first parses the bytes
 * into a format and raw samples, and fails if they do not fit. The player then owns those samples
 * and lets the sink pull them from a read-only buffer. Each start looks up the default output
 * device and rewinds the buffer, so one player can sound many times.
 */
#include "platform/soundoutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QtEndian>

#include <algorithm>

using namespace Qt::StringLiterals;

SoundPlayer::~SoundPlayer() = default;
SoundOutput::~SoundOutput() = default;

namespace {

// NaN falls to 0 rather than passing through std::clamp.
float unitVolume(float volume)
{
    return volume > 1 ? 1.0F : volume > 0 ? volume : 0.0F;
}

struct Pcm
{
    QAudioFormat format;
    QByteArray samples;
};

// Walks the RIFF chunks for "fmt " and "data"; only 16-bit integer PCM is accepted.
std::optional<Pcm> readWav(const QByteArray &wav)
{
    const auto *bytes = reinterpret_cast<const uchar *>(wav.constData());
    const qsizetype size = wav.size();
    if (size < 12 || wav.first(4) != "RIFF" || wav.sliced(8, 4) != "WAVE")
        return std::nullopt;
    std::optional<QAudioFormat> format;
    qsizetype at = 12;
    while (at + 8 <= size) {
        const QByteArray id = wav.sliced(at, 4);
        const qsizetype length = qFromLittleEndian<quint32>(bytes + at + 4);
        const qsizetype body = at + 8;
        // Compared with what is left after the chunk header, so a length running past the end is
        // refused before anything is sliced.
        if (length > size - body)
            return std::nullopt;
        if (id == "fmt ") {
            if (length < 16)
                return std::nullopt;
            const auto encoding = qFromLittleEndian<quint16>(bytes + body);
            const auto channels = qFromLittleEndian<quint16>(bytes + body + 2);
            const auto rate = qFromLittleEndian<quint32>(bytes + body + 4);
            const auto bits = qFromLittleEndian<quint16>(bytes + body + 14);
            if (encoding != 1 || bits != 16 || channels < 1 || channels > 2 || rate < 1000 || rate > 192000)
                return std::nullopt;
            QAudioFormat f;
            f.setSampleFormat(QAudioFormat::Int16);
            f.setChannelCount(channels);
            f.setSampleRate(int(rate));
            format = f;
        } else if (id == "data") {
            if (!format)
                return std::nullopt;
            return Pcm{*format, wav.sliced(body, length)};
        }
        // A chunk at 36 with length 3 has its body at 44, so the next one starts at 44 + 3 + 1 =
        // 48.
        at = body + length + (length % 2); // chunks are padded to an even length
    }
    return std::nullopt;
}

class QtSoundPlayer final : public SoundPlayer
{
public:
    explicit QtSoundPlayer(Pcm pcm) : m_format(pcm.format), m_samples(std::move(pcm.samples))
    {
        m_buffer.setBuffer(&m_samples);
        m_buffer.open(QIODevice::ReadOnly);
    }
    ~QtSoundPlayer() override { stop(); }

    bool play(float volume) override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull() || !device.isFormatSupported(m_format)) {
            stop();
            return false;
        }
        // A changed default device needs a new sink; otherwise the existing sink is stopped before
        // the buffer it reads is rewound.
        if (!m_sink || m_device != device) {
            stop();
            m_sink = std::make_unique<QAudioSink>(device, m_format);
            m_device = device;
        } else {
            m_sink->stop();
        }
        if (!m_buffer.isOpen())
            m_buffer.open(QIODevice::ReadOnly);
        m_buffer.seek(0);
        m_sink->setVolume(unitVolume(volume));
        m_sink->start(&m_buffer);
        // start() returns nothing, so a failure is read from the sink's error and state.
        return m_sink->error() == QAudio::NoError && m_sink->state() != QAudio::StoppedState;
    }

    void setVolume(float volume) override
    {
        // Without a sink the value is dropped, not kept for later: play() brings its own volume.
        if (m_sink)
            m_sink->setVolume(unitVolume(volume));
    }

    void stop() override
    {
        if (m_sink)
            m_sink->stop();
    }

private:
    QAudioFormat m_format;
    QByteArray m_samples;
    QBuffer m_buffer;
    QAudioDevice m_device;
    // Declared last, so it is destroyed first, before the buffer it reads from.
    std::unique_ptr<QAudioSink> m_sink;
};

} // namespace

Result<std::unique_ptr<SoundPlayer>> QtSoundOutput::createPlayer(const QByteArray &wav)
{
    auto pcm = readWav(wav);
    if (!pcm)
        return Failure{u"The sound is not a 16-bit PCM WAV file."_s};
    // Converted to the base pointer here, because Result's implicit constructor already uses the
    // one user-defined conversion a return allows.
    return std::unique_ptr<SoundPlayer>(std::make_unique<QtSoundPlayer>(std::move(*pcm)));
}
