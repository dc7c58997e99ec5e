#pragma once

#include "engine/tokenizer/WhisperTokenizerWrapper.h"

#include <string>

namespace tokenizer_fixture {

// The GPT-2 vocabulary with the multilingual Whisper special tokens (tests/engine/data/tokenizer).
const std::string& tokenizerJsonText();
parlet::BpeTokenizer loadBpeTokenizer();
const parlet::WhisperTokenizerWrapper& whisperTokenizer();

} // namespace tokenizer_fixture
