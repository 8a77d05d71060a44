// What every shader stage starts with: the vertex contract and the uniforms the engine sets
// itself. The backend puts it after the stage's, the pass's and the keywords' #defines and
// before the shader's own source (scripts/check-shaders.sh does the same); a vertex attribute
// added here needs its place in the backend's vertex layouts (GlesRenderer, Blitter) too.
#ifdef VERTEX
layout(location = 0) in vec3 aPosition;  // world space
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;     // the renderer's, graphic's or particle's colour
layout(location = 3) in vec3 aLocal;     // the drawable's own (object) space
layout(location = 4) in vec2 aUV2;       // a mesh's second UV set; (0, 0) elsewhere
#else
precision mediump float;
layout(location = 0) out vec4 fragColor;
#endif
uniform highp mat4 uMatrix;             // world to clip space (the identity in blits)
uniform highp mat4 uWorldToCanvas;      // world to the batch's canvas space (the identity outside a canvas)
uniform sampler2D _MainTex;             // a sprite's, graphic's or atlas's own texture, or the material's
uniform highp vec4 _MainTex_ST;         // scale (xy) and offset (zw); (1, 1, 0, 0) unless set
uniform highp vec4 _MainTex_TexelSize;  // (1 / width, 1 / height, width, height) of _MainTex
