"""Word times from cross-attention weights, computed as the engine computes them: dynamic time
warping over the mean weights of the alignment heads, rows taken as they come (no
normalisation, no filtering), a word starting at the frame where the warping path reaches its
first token."""

import numpy as np

FRAME = 0.02
# The engine gives row r the weights of the step that predicted the token at position r.
ROW_SHIFT = 1


def dtw(matrix):
    """The warping path through -matrix: (text indices, time indices), with the engine's
    tie-breaking (the step from the left wins every tie)."""
    n, m = matrix.shape
    cost = np.full((n + 1, m + 1), np.inf)
    cost[0, 0] = 0
    trace = np.full((n + 1, m + 1), -1, np.int8)
    trace[0, 1:] = 2
    trace[1:, 0] = 1
    for i in range(1, n + 1):
        row = matrix[i - 1]
        above, current = cost[i - 1], cost[i]
        for j in range(1, m + 1):
            x = row[j - 1]
            c0, c1, c2 = above[j - 1] - x, above[j] - x, current[j - 1] - x
            if c0 < c1 and c0 < c2:
                current[j], trace[i, j] = c0, 0
            elif c1 < c0 and c1 < c2:
                current[j], trace[i, j] = c1, 1
            else:
                current[j], trace[i, j] = c2, 2
    i, j = n, m
    text, times = [], []
    while i > 0 or j > 0:
        text.append(i - 1)
        times.append(j - 1)
        step = trace[i, j]
        if step == 0:
            i, j = i - 1, j - 1
        elif step == 1:
            i -= 1
        else:
            j -= 1
    return np.array(text[::-1]), np.array(times[::-1])


def split_words(tokens, tok):
    """Token groups of the words, as the engine splits on spaces: each special token alone, a
    text token that starts with a space or is punctuation starts a word."""
    groups = []
    for token in tokens:
        text = tok.decode([token]) if token < tok.eot else None
        starts = (token >= tok.eot or not groups or groups[-1][0] >= tok.eot or
                  text.startswith(" ") or (text.strip() and all(not c.isalnum() for c in text.strip())))
        if starts:
            groups.append([token])
        else:
            groups[-1].append(token)
    return groups


def words_with_times(tokens, attention, heads, tok, shift=ROW_SHIFT, frames=1500):
    """[(word, start, end)] of the text words of a decoded window. `attention` holds, for each
    position, the weights of the step that read it ([positions, layers, heads, frames]);
    `heads` are (layer, head) pairs."""
    body = tokens[:-1] if tokens and tokens[-1] == tok.eot else tokens
    weights = np.stack([attention[:, layer, head, :frames].float().numpy()
                        for layer, head in heads]).mean(axis=0)
    rows = np.zeros((len(body), frames), np.float32)
    for r in range(len(body)):
        if 0 <= r - shift < len(weights):
            rows[r] = weights[r - shift]
    text, times = dtw(rows.astype(np.float64))
    jumps = [times[k] * FRAME for k in range(1, len(text)) if text[k] != text[k - 1]]
    starts = [0.0] + jumps
    ends = jumps + [times[-1] * FRAME if len(times) else 0.0]
    words, offset = [], 0
    for group in split_words(body, tok):
        if offset + len(group) > len(ends):
            break
        if group[0] < tok.eot:
            words.append((tok.decode(group).strip(), starts[offset], ends[offset + len(group) - 1]))
        offset += len(group)
    return words
