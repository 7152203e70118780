#!/usr/bin/env python3
"""Which bytes the flow mode writes as text, against the byte maps of the
generated images: text_score.py GENERATED_DIR VORN...

For each vorn: the string bytes (S in the map) on .ASCII lines, the other
bytes on .ASCII lines, and the string bytes elsewhere.
"""
import pathlib
import re
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import readable  # noqa: E402
def mapchars(path):
    lines=[l for l in open(path).read().splitlines() if not l.startswith('#')]
    return ''.join(''.join(l.split()) for l in lines)
for vorn in sys.argv[2:]:
    tp=fp=fn=0
    for args in sorted(pathlib.Path(sys.argv[1]).glob('*.ARGS')):
        start=int(args.read_text().split()[0],16)
        m=mapchars(args.with_suffix('.MAP'))
        out=subprocess.run([vorn,'dis','-l','-a',hex(start),str(args.with_suffix('.BIN'))],capture_output=True,text=True).stdout
        inascii=[False]*len(m)
        lines=out.splitlines()
        addrs=[]
        for i,l in enumerate(lines):
            f=l.split('\t')
            if re.fullmatch(r'[0-9A-F]{4}',f[0] or ''):
                addrs.append((int(f[0],16),i))
        for j,(a,i) in enumerate(addrs):
            f=lines[i].split('\t')
            if '.ASCII' in f:
                n=len(readable.text_bytes(f[f.index('.ASCII')+1]))
                for k in range(n):
                    p=a-start+k
                    if 0<=p<len(m): inascii[p]=True
        for p,c in enumerate(m):
            if inascii[p] and c=='S': tp+=1
            elif inascii[p]: fp+=1
            elif c=='S': fn+=1
    print(vorn, 'string bytes as text', tp, 'other bytes as text', fp, 'string bytes not as text', fn)
