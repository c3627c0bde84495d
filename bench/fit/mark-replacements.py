#!/usr/bin/env python3
# Marked sentences for a blind reading from a `wordvane-cli synonymize -o OUT --report-json REPORT`
# run: one "[word -> synonym]" a sentence, 100 drawn at random.
#   mark-replacements.py OUT REPORT SAMPLE SEED
import json, re, sys, random
out = open(sys.argv[1], encoding='utf-8', newline='').read()
rep = json.load(open(sys.argv[2], encoding='utf-8'))
lines = []
for r in rep['replacements']:
    o, syn, word = r['offset'], r['synonym'], r['word']
    if out[o:o+len(syn)] != syn:
        sys.stderr.write('offset mismatch %r\n' % syn); continue
    # sentence bounds: previous/next . ! ? or line break
    a = o
    while a > 0 and out[a-1] not in '\n' and not (out[a-1] in '.!?' and a < len(out) and out[a] == ' '):
        a -= 1
    b = o + len(syn)
    while b < len(out) and out[b] not in '\r\n' and not (out[b] in '.!?' and (b+1 >= len(out) or out[b+1] in ' \r\n')):
        b += 1
    if b < len(out) and out[b] in '.!?': b += 1
    s = out[a:o] + '[' + word + ' -> ' + syn + ']' + out[o+len(syn):b]
    lines.append(' '.join(s.split()))
random.seed(int(sys.argv[4]))
pick = random.sample(lines, min(100, len(lines)))
with open(sys.argv[3], 'w', encoding='utf-8') as f:
    for i, s in enumerate(pick, 1):
        f.write('%d. %s\n' % (i, s))
print(len(lines), 'replacements;', rep['replaced_percentage'], '% of', rep['total_words'], 'words')
