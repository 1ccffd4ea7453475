// ESLint's settings for the page's scripts (web/), the local server and the browser harness
// (testing/*.mjs). Run by ctest (label lint) with the ESLint that testing/lint/package.json
// locks; its own packages are found beside it, where that ESLint is installed.
import { createRequire } from 'node:module';

const beside = createRequire(process.argv[1]);
const js = beside('@eslint/js');
const globals = beside('globals');

// One naming style: UPPER_SNAKE for a module's fixed values (a constant at the top of a file),
// camelCase for everything else; no "k" prefix.
const UPPER_SNAKE = '/^[A-Z][A-Z0-9]*(_[A-Z0-9]+)*$/';
const naming = {
  camelcase: ['error', { properties: 'never', ignoreDestructuring: false }],
  'id-match': [
    'error',
    '^(?!k[A-Z])[A-Za-z_$][A-Za-z0-9_$]*$',
    { properties: false, onlyDeclarations: true },
  ],
  'no-restricted-syntax': [
    'error',
    {
      selector: `:matches(Program, ExportNamedDeclaration) > VariableDeclaration[kind=const] > VariableDeclarator[init.type=Literal][init.regex=undefined]:not([id.name=${UPPER_SNAKE}])`,
      message: "A file's fixed value is named in UPPER_SNAKE.",
    },
    {
      selector: `:not(:matches(Program, ExportNamedDeclaration)) > VariableDeclaration > VariableDeclarator[id.name=${UPPER_SNAKE}]`,
      message: 'UPPER_SNAKE is for constants at the top of a file; this one is camelCase.',
    },
    {
      selector: `:matches(Program, ExportNamedDeclaration) > VariableDeclaration[kind=/let|var/] > VariableDeclarator[id.name=${UPPER_SNAKE}]`,
      message: 'UPPER_SNAKE is for constants; a variable is camelCase.',
    },
  ],
};

const sound = {
  eqeqeq: ['error', 'always'],
  'no-var': 'error',
  'prefer-const': 'error',
  'no-shadow': 'error',
  'no-unused-vars': ['error', { args: 'after-used', caughtErrors: 'none' }],
  ...naming,
};

export default [
  { ignores: ['build*/**', '**/node_modules/**'] },
  js.configs.recommended,
  { rules: sound },
  {
    // The page's modules. The program's settings are program.js's, never the global Module.
    files: ['web/page/**/*.js'],
    ignores: ['web/page/ring_player.js', 'web/page/cannot_run.js'],
    languageOptions: { sourceType: 'module', globals: globals.browser },
    rules: { 'no-restricted-globals': ['error', 'Module', 'talvik'] },
  },
  {
    // A classic script, written into index.html by the build: it runs where the modules cannot.
    files: ['web/page/cannot_run.js'],
    languageOptions: { sourceType: 'script', globals: globals.browser },
  },
  {
    files: ['web/page/ring_player.js'],
    languageOptions: { sourceType: 'module', globals: globals.audioWorklet },
  },
  {
    // A classic worker script: the build writes its files in before it is served.
    files: ['web/service_worker.js'],
    languageOptions: { sourceType: 'script', globals: globals.serviceworker },
  },
  {
    // Node's; the driver's functions that run in the page see the browser's names.
    files: ['web/*.mjs', 'testing/*.mjs', 'eslint.config.mjs'],
    languageOptions: {
      sourceType: 'module',
      globals: { ...globals.node, ...globals.browser },
    },
  },
];
