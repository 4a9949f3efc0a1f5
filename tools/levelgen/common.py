# Level generator, shared helpers. The scripts in tools/levelgen/ generate the gameplay YAML
# (materials, level prefabs, assets/scenes/Gameplay_1..4.yaml); the generated YAML is committed
# and is what the game loads. Change a level by changing these scripts, run
#   python3 tools/levelgen/gen_prefabs.py && python3 tools/levelgen/gen_scenes.py
# and read the diff of assets/ before committing. Needs PyYAML (python3-yaml).
import os
import yaml

# The repository's assets folder, wherever the checkout is.
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets'))

class Flow(list): pass
def _flow(d, data): return d.represent_sequence('tag:yaml.org,2002:seq', data, flow_style=True)
yaml.SafeDumper.add_representer(Flow, _flow)

def dump(path, header, doc):
    text = yaml.safe_dump(doc, sort_keys=False, default_flow_style=None, width=110, allow_unicode=True)
    with open(path, 'w') as f:
        f.write(header.rstrip() + '\n' + text)

def _placed(o, kw, comps, children):
    # The transform from the placement keywords (any other keyword is a mistake), then the
    # components and children, in the order the documents list them.
    t = {}
    for k in ('position', 'rotation', 'scale'):
        if k in kw: t[k] = Flow(kw.pop(k))
    if t: o['transform'] = t
    assert not kw, kw
    if comps: o['components'] = comps
    if children: o['children'] = children
    return o

def obj(name, comps=None, children=None, **kw):
    o = {'name': name}
    for k in ('tag', 'layer', 'active'):
        if k in kw: o[k] = kw.pop(k)
    return _placed(o, kw, comps, children)

def inst(prefab, name=None, comps=None, children=None, overrides=None, **kw):
    o = {'prefab': prefab}
    if name: o['name'] = name
    if 'active' in kw: o['active'] = kw.pop('active')
    o = _placed(o, kw, comps, children)
    if overrides: o['overrides'] = overrides
    return o

def hook(target, op, component=None, arg=None):
    h = {'target': target}
    if component: h['component'] = component
    h['op'] = op
    if arg is not None: h['arg'] = arg
    return h

def rect(anchorMin, anchorMax, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {'RectTransform': {'anchorMin': Flow(anchorMin), 'anchorMax': Flow(anchorMax), 'pivot': Flow(pivot),
                              'anchoredPosition': Flow(pos), 'sizeDelta': Flow(size)}}
def ref(path, comp): return {'object': path, 'component': comp}
