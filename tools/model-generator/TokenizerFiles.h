#pragma once

#include <filesystem>

// Writes "tokenizer.json" and "tokenizer_config.json" for a generated model whose decoder has
// `vocabularySize` logits.
//
// The special tokens follow the Whisper layout and sit at the top of the vocabulary:
// <|endoftext|>, <|startoftranscript|>, the language tokens (99 codes, or 100 with "yue" when the
// size is 51866 as in large-v3), <|translate|>, <|transcribe|>, <|startoflm|>, <|startofprev|>,
// <|nospeech|>, <|notimestamps|> and the 1501 timestamps <|0.00|> ... <|30.00|>, the last one
// being id vocabularySize - 1. So 51865 gives <|endoftext|> at 50257, 51866 at 50257 with the
// extra language, 51864 (English-only sizes) at 50256. Below <|endoftext|> lie the 256 byte
// tokens and synthetic merges of letters, which make a valid byte-level BPE vocabulary, not a
// trained one.
//
// Throws std::invalid_argument when the size cannot hold the byte tokens and the special tokens
// (fewer than 1864 ids); a smaller vocabulary would leave the decoder's special ids outside the
// logits.
void writeTokenizerFiles(const std::filesystem::path& folder, int vocabularySize);
