/*
 * Each player shares ownership of the output's state, so its calls are still logged after the
 * output itself is gone.
 */
#include "fakesoundoutput.h"

namespace {

class FakeSoundPlayer final : public SoundPlayer
{
public:
    FakeSoundPlayer(std::shared_ptr<FakeSoundOutput::State> state, int index) : m_state(std::move(state)), m_index(index)
    {
    }

    bool play(float volume) override
    {
        m_state->plays.append(m_index);
        m_state->playVolumes.append(volume);
        return !m_state->refuseToStart;
    }
    void setVolume(float volume) override { m_state->volumeChanges.append(volume); }
    void stop() override { m_state->stops.append(m_index); }

private:
    std::shared_ptr<FakeSoundOutput::State> m_state;
    int m_index;
};

} // namespace

Result<std::unique_ptr<SoundPlayer>> FakeSoundOutput::createPlayer(const QByteArray &wav)
{
    ++state->createCalls;
    if (state->createFailure)
        return Failure{*state->createFailure};
    // A refused creation returns before this append, which keeps the new player's index equal to
    // its WAV's position: after one failure and two successes createCalls is 3 and the second
    // player has index 1.
    state->created.append(wav);
    return std::unique_ptr<SoundPlayer>(std::make_unique<FakeSoundPlayer>(state, int(state->created.size() - 1)));
}
