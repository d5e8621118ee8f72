/*
 * Calls land in the shared state; a second speak() without stop() appends another utterance, and
 * stop() counts even when nothing is speaking.
 */
#include "fakespeechsynthesizer.h"

QList<SpeechVoice> FakeSpeechSynthesizer::installedVoices()
{
    ++state->voiceListings;
    return state->voices;
}

void FakeSpeechSynthesizer::speak(const QString &text, const QString &voiceIdentifier, double rate)
{
    state->spoken.append({text, voiceIdentifier, rate});
    state->speaking = true;
}

void FakeSpeechSynthesizer::stop()
{
    ++state->stops;
    state->speaking = false;
}
