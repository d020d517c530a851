#!/usr/bin/env python3
# Makes the line corpus of tests/fixtures/language/line_corpus.tsv: the
# program lines that stand in the repository's tests, sources and fixture
# projects, and one-field mutations of each line shape (numbers to the edges
# of their fields, fields dropped, emptied or swapped, register letters
# changed, heads and tails changed). Prints the rows without results:
#
#   tests/tools/make_line_corpus.py > lines.tsv
#   ORVANTA_WRITE_LINE_CORPUS=$PWD/tests/fixtures/language/line_corpus.tsv \
#     ORVANTA_SOURCE_DIR=$PWD build/tests/app/app_tests --gtest_filter=LineCorpus*
#
# (the second step reads the fixture's lines, so copy lines.tsv there first).
import re, sys, os, json, glob, warnings
warnings.filterwarnings('ignore')
root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..')
lines = set()
lit = re.compile(r'R"(\w*)\((.*?)\)\1"|"((?:[^"\\\n]|\\.)*)"', re.S)
def unescape(s):
    try:
        return bytes(s, 'utf-8').decode('unicode_escape').encode('latin-1').decode('utf-8')
    except Exception:
        return s
instr = re.compile(r'^\s*([^\s\[\]"]{0,12}\d+_\d+\[[^\]]+\].*|[^\s\[\]]+\[\d+_\d+_[^\]]+\].*|[LECF]\d+(_T\d+)?\(.*)$')
def consider(text):
    for piece in text.split('\n'):
        piece = piece.strip()
        if not piece or len(piece) > 300: continue
        if '%' in piece and re.search(r'%\d', piece): continue
        if instr.match(piece):
            lines.add(piece)
for path in glob.glob(os.path.join(root, 'tests/**/*.cpp'), recursive=True) + glob.glob(os.path.join(root, 'tests/**/*.h'), recursive=True) + glob.glob(os.path.join(root, 'src/**/*.cpp'), recursive=True) + glob.glob(os.path.join(root, 'bench/**/*.cpp'), recursive=True):
    src = open(path, encoding='utf-8', errors='replace').read()
    for m in lit.finditer(src):
        if m.group(2) is not None:
            consider(m.group(2))
        else:
            consider(unescape(m.group(3)))
def walk(v):
    if isinstance(v, dict):
        for k, x in v.items():
            walk(x)
    elif isinstance(v, list):
        for x in v: walk(x)
    elif isinstance(v, str):
        consider(v)
for path in glob.glob(os.path.join(root, 'tests/fixtures/**/*.json'), recursive=True) + glob.glob(os.path.join(root, 'examples/*.json')):
    try:
        walk(json.load(open(path, encoding='utf-8')))
    except Exception as e:
        print('skip', path, e, file=sys.stderr)

import random, hashlib
base = sorted(lines)
EDGES = ['0','1','-1','2','7','9','10','31','32','99','100','255','256','999','1000','4095','4096','9999','10000','65535','65536','2147483647','2147483648','-2147483648','-5']
LETTERS = ['G','V','W','D','F','C','T','K','Pa','B','X','M','Ai']
def rnd(key):
    return random.Random(int(hashlib.md5(key.encode()).hexdigest()[:8],16))
shapes = {}
for l in base:
    shapes.setdefault(re.sub(r'\d+','#',l), l)
out = set(base)
pools = {}
def split(l):
    a = l.find('['); b = l.find(']', a)
    if a < 0 or b < 0: return None
    return l[:a+1], l[a+1:b], l[b:]
for l in base:
    s = split(l)
    if not s: continue
    fields = s[1].split('_')
    for i,f in enumerate(fields):
        pools.setdefault((fields[0], i), set()).add(f)
for shape, l in shapes.items():
    r = rnd(l)
    variants = []
    s = split(l)
    # head numbers
    m = re.match(r'^([^\[\d]*)(\d+)_(\d+)\[', l)
    if m:
        for v in ['0','100','1000']:
            variants.append(l[:m.start(2)] + v + l[m.end(2):])
        for v in ['0','1000']:
            variants.append(l[:m.start(3)] + v + l[m.end(3):])
    if s:
        head, body, rest = s
        fields = body.split('_')
        # numbers inside the body
        for nm in re.finditer(r'-?\d+', body):
            for v in r.sample(EDGES, 3):
                nb = body[:nm.start()] + v + body[nm.end():]
                variants.append(head + nb + rest)
        for i in range(1, len(fields)):
            f = fields[i]
            nf = fields[:i] + fields[i+1:]
            variants.append(head + '_'.join(nf) + rest)
            nf = fields[:i] + [''] + fields[i+1:]
            variants.append(head + '_'.join(nf) + rest)
            pool = sorted(pools.get((fields[0], i), set()) - {f})
            if pool:
                nf = fields[:i] + [r.choice(pool)] + fields[i+1:]
                variants.append(head + '_'.join(nf) + rest)
            if re.fullmatch(r'\d+', f):
                nf = fields[:i] + ['-' + f] + fields[i+1:]
                variants.append(head + '_'.join(nf) + rest)
        for rm in re.finditer(r'(?<![A-Za-z])([A-Z][a-z]?)(\d+)', body):
            for L in r.sample(LETTERS, 2):
                if L == rm.group(1): continue
                nb = body[:rm.start(1)] + L + body[rm.end(1):]
                variants.append(head + nb + rest)
        # tail variations
        if rest.startswith(']-->'):
            variants.append(head + body + ']')
            variants.append(head + body + ']--> x')
        # head letter swaps
        if m:
            for p in ['L', 'C', 'A']:
                if p != m.group(1):
                    variants.append(p + l[len(m.group(1)):])
    variants = [v for v in variants if v != l]
    r.shuffle(variants)
    for v in variants[:10]:
        out.add(v)
for l in sorted(out):
    # One row per line; the checker's finding, the code and the bytes are
    # filled in by running the corpus test with ORVANTA_WRITE_LINE_CORPUS.
    print(l.replace('\\', '\\\\').replace('\t', '\\t') + '\t\t\t')
